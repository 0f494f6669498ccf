// The tempo a run's data asks for when it is shown, beside the data and never in its bytes: a
// shipped example goes at the tempo its guide gives it; any other data at a tempo that shows the
// whole run, tstart to tstop, in about half a minute, unless its sinke makes it that slow
// already (then free). The host takes it unless the user chose another (tempo_choice.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/host.h"

namespace screens {

// A shipped example, known by its name and the hash of its exact bytes, so that an edited copy
// (or the example's data changed before a run) is not taken for it.
struct ExampleTempo {
  std::string_view name;
  std::uint64_t hash;  // DataHash of the file
  double tempo;        // years a second; 0 free (its sinke paces it)
};
std::span<const ExampleTempo> ExampleTempos();

// FNV-1a, 64 bits.
std::uint64_t DataHash(std::string_view bytes);

inline constexpr double kWatchSeconds = 30.0;  // how long a run of other data is shown

// The tempo for the data set named `name` whose save would be `bytes`, running from tstart to
// tstop in steps of dt with sinke ms after each.
double DataTempo(std::string_view name, std::string_view bytes, double tstart, double tstop, double dt,
                 unsigned sinke);

// The plan handed to the host at a run's start: the data file (prefix and name, as the program
// names it) and its tempo.
platform::RunPlan PlanOfRun(std::string_view prefix, std::string_view name, std::string_view bytes, double tstart,
                            double tstop, double dt, unsigned sinke);

}  // namespace screens
