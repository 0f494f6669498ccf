/*
 * Follows one run at a time through the sources the host hands in. The plan must come before the
 * status source, because the run takes the plan over as it begins. While the run is on, Refresh
 * asks the sources for what is shown, and PaceWait tells how long to hold the run back.
 */
#include "platform/hosts/run_watch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/files/files.h"
#include "platform/hosts/settings.h"

namespace platform {

RunWatch::RunWatch(std::string program, std::optional<double> given, std::string settingsPath)
    : settingsPath_(std::move(settingsPath)),
      planned_(TempoChoice(given)),
      title_(std::move(program)) {
  if (settingsPath_.empty()) return;
  planned_.SetChoice(TempoChoice(given, ReadSettings(settingsPath_, settingsNote_).tempos));
  if (!settingsNote_.empty()) title_.Note(settingsNote_, MonotonicNanos());
}

// The file as the settings keep it: whole, so that the same name in another folder is another
// file.
void RunWatch::SetRunPlan(RunPlan plan) {
  if (!plan.file.empty()) {
    std::error_code error;
    // Dots are resolved by text alone: "/a/b/../c" becomes "/a/c". On an error the name stays as
    // given.
    const std::filesystem::path whole = std::filesystem::absolute(ResolvePath(plan.file), error);
    if (!error) plan.file = whole.lexically_normal().string();
  }
  planned_.SetNextPlan(std::move(plan));
}

bool RunWatch::SetStatusSource(RunStatusSource source, std::uint64_t nowNanos) {
  if (source == statusSource_) return false;
  // Saved while the ended run's plan and tempo are still the current ones.
  if (!source) SaveKeySetTempo(nowNanos);
  statusSource_ = source;
  planned_.RunBegins(source, nowNanos);
  return true;
}

// At the end picture a tempo key changes the tempo for the file's next run, and is no key for
// the program: it does not end the picture.
bool RunWatch::TakeTempoKey(KeyEvent key, std::uint64_t nowNanos) {
  if (TempoKeyDirection(key) == 0 || !statusSource_) return false;
  planned_.TakeKey(key, statusSource_(), nowNanos);
  title_.Refresh();
  return true;
}

void RunWatch::SaveKeySetTempo(std::uint64_t nowNanos) {
  if (!Tempo().ChangedByKey() || settingsPath_.empty()) return;
  // Taken before the write, so that a failed save is noted once and not tried again at the next
  // call.
  Tempo().KeyChangeTaken();
  std::string why;
  if (!SaveTempoSetting(settingsPath_, planned_.Run().file, Tempo().Tempo(), why))
    title_.Note(settingsPath_ + ": " + why, nowNanos);
}

std::uint64_t RunWatch::PaceWait(std::uint64_t nowNanos) {
  if (!statusSource_ || Tempo().Free()) return 0;
  return Tempo().WaitFor(statusSource_(), nowNanos);
}

int RunWatch::PaceWaitSliceMs(std::uint64_t nowNanos, int sliceMs) {
  const std::uint64_t wait = PaceWait(nowNanos);
  // Rounded up, or a wait under 1 ms would become 0 and read as none: 2,300,000 ns gives 3. The
  // cap comes before the narrowing to int.
  return static_cast<int>(std::min<std::uint64_t>((wait + 999'999) / 1'000'000, static_cast<std::uint64_t>(sliceMs)));
}

std::optional<std::string> RunWatch::Refresh(std::uint64_t nowNanos, bool& placesChanged) {
  BodyPlaces places;
  // With the marks off the places stay empty, so turning them off counts as a change if any were
  // shown.
  if (placesSource_ && marksShown_) places = placesSource_();
  placesChanged = !(places == places_);
  if (placesChanged) places_ = places;
  RunStatus status;
  if (statusSource_) {
    status = statusSource_();
    Tempo().Seen(status, nowNanos);
  }
  phase_ = statusSource_ ? std::optional<RunPhase>(status.phase) : std::nullopt;
  return title_.Update(statusSource_ ? &status : nullptr, nowNanos, Tempo().Tempo());
}

}  // namespace platform
