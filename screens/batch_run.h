// A run from the command line, with no terminal and no display: the program's steps taken as
// main-menu key 1 takes them, then what was asked written out (the set with the stop data as
// start data, a CSV table of the run, the end picture), a progress bar on a terminal's stderr,
// and the exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/hosts/batch_host.h"
#include "screens/command_line.h"
#include "screens/run_energy.h"
#include "screens/run_messages.h"
#include "real6/extended.h"

namespace screens {

// What a program hands the batch run.
struct BatchProgram {
  std::string_view name;
  // The run's steps from the start data without drawing, exactly as the run takes them: tick(0)
  // once the run state holds the start data, then tick(steps so far) after as many steps as the
  // tick before gave; a tick giving 0 ends the run there (Broken). The steps taken in steps.
  RunEnd (*runSteps)(std::uint64_t (*tick)(std::uint64_t steps), std::uint64_t& steps);
  // The run state set to the start data, as the run's start sets it.
  void (*startState)();
  // The run itself on the attached host (drawing in the framebuffer), and how it ended.
  void (*runDrawn)();
  RunEnd (*lastRunEnd)();
  bool (*drawsPicture)();  // fgraf is 1
  // The run's time: at its start, now, at its stop; its step.
  real6::Extended (*startTime)();
  real6::Extended (*runTime)();
  real6::Extended (*stopTime)();
  real6::Extended (*stepTime)();
  // The energy of the start data and of the run state now.
  real6::Extended (*startEnergy)();
  real6::Extended (*runEnergy)();
  // The bodies of the start data and of the run state (their count), and G: where one body
  // alone has mass, the table gives the massless bodies' orbit energy error as the window does.
  // Null: the system's energy error.
  std::size_t (*startBodies)(std::span<EnergyBody> out) = nullptr;
  std::size_t (*runBodies)(std::span<EnergyBody> out) = nullptr;
  real6::Extended (*gravity)() = nullptr;
  // The CSV columns after t and before the energy error, and their values now.
  void (*csvColumns)(std::string& line);
  void (*csvValues)(std::string& line);
  // The set with the stop data as start data, as the program's data file; false when a real in
  // it could not be loaded again.
  bool (*stopDataFile)(std::string& bytes);
};

// The run of the command line's Batch request on host (attached to the console and graphics).
int RunBatch(const BatchProgram& program, const CommandLine& request, platform::BatchHost& host);

// The CSV's last column: the massless bodies' orbit energy error where one body alone has mass
// (OrbitEnergies), else the system's energy error, relative or, where E0 is 0, absolute.
inline constexpr std::string_view kOrbitEnergyColumn = "deps/eps0";
inline constexpr std::string_view kRelativeEnergyColumn = "dE/E0";
inline constexpr std::string_view kAbsoluteEnergyColumn = "dE";

// A number as the shortest text that reads back as exactly the same double, whatever the locale;
// with a decimal comma where a spreadsheet set to Danish reads one.
void AppendNumber(std::string& line, double value, bool decimalComma = false);

// Why a run from tstart by dt can never reach tstop (dt not positive, or too small to move t);
// empty when it reaches it, or takes no step at all.
std::string StepProblem(real6::Extended tstart, real6::Extended tstop, real6::Extended dt);

}  // namespace screens
