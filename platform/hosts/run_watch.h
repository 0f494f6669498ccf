// What a displaying host keeps of the run it shows: the run's status and tempo for the title and
// the status line, the bodies' places for the marks. The sources are asked only when the host
// presents (or takes a tempo key), so a run's steps never pay for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/hosts/planned_tempo.h"
#include "platform/hosts/status_title.h"
#include "platform/hosts/tempo.h"
#include "platform/hosts/tempo_choice.h"

namespace platform {

class RunWatch {
 public:
  // given: the command line's tempo; settingsPath: the user's settings file, whose tempos by
  // file it reads now (a file left out is noted in the title and in SettingsNote) and where a
  // tempo set by key is saved; empty: none.
  RunWatch(std::string program, std::optional<double> given, std::string settingsPath);

  void SetPlacesSource(BodyPlacesSource source) { placesSource_ = source; }
  const std::string& SettingsNote() const { return settingsNote_; }

  // What the next run's tempo is chosen by, its file named by its whole path; a run begun
  // without one is of no file.
  void SetRunPlan(RunPlan plan);
  // A run begins (a source) or ends (null) at `nowNanos`; false when the source is the same.
  // A run starts at the tempo chosen for its plan; at its end a tempo set by key is saved.
  bool SetStatusSource(RunStatusSource source, std::uint64_t nowNanos);
  // A tempo set by key in the run on or last ended, saved once for its file in the settings;
  // a file that cannot be written is noted in the title.
  void SaveKeySetTempo(std::uint64_t nowNanos);
  RunStatusSource StatusSource() const { return statusSource_; }

  // A tempo key while a run is on (going, paused, or at its end picture or message): the tempo
  // stepped and the title shown anew; false for any other key, and for the tempo keys outside
  // runs (they are the program's there).
  bool TakeTempoKey(KeyEvent key, std::uint64_t nowNanos);
  // How long (ns) a paced running run must wait now; 0 for a free run or none.
  std::uint64_t PaceWait(std::uint64_t nowNanos);
  // The same in whole milliseconds, rounded up and at most `sliceMs`, for a host that waits in
  // slices and looks at keys and the clock between them.
  int PaceWaitSliceMs(std::uint64_t nowNanos, int sliceMs);

  void ToggleMarks() { marksShown_ = !marksShown_; }
  // Asks the sources: `placesChanged` when the marks moved, and the title when it changed.
  std::optional<std::string> Refresh(std::uint64_t nowNanos, bool& placesChanged);
  const BodyPlaces& Places() const { return places_; }
  // The run's phase as last asked; none outside runs.
  std::optional<RunPhase> Phase() const { return phase_; }

  RunTempo& Tempo() { return planned_.Tempo(); }
  StatusTitle& Title() { return title_; }

 private:
  RunStatusSource statusSource_ = nullptr;
  BodyPlacesSource placesSource_ = nullptr;
  BodyPlaces places_;       // as last asked
  std::optional<RunPhase> phase_;
  bool marksShown_ = true;  // Shift+F11 turns them off and on
  std::string settingsPath_;
  std::string settingsNote_;
  PlannedTempo planned_;
  StatusTitle title_;
};

}  // namespace platform
