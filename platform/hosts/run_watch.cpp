#include "platform/hosts/run_watch.h"

#include <algorithm>

namespace platform {

bool RunWatch::SetStatusSource(RunStatusSource source, std::uint64_t nowNanos) {
  if (source == statusSource_) return false;
  statusSource_ = source;
  if (source) {
    run_ = std::move(plan_);
    plan_ = RunPlan{};
    tempo_.Set(choice_.For(run_));
  }
  const RunStatus status = source ? source() : RunStatus{};
  tempo_.RunBegins(source ? &status : nullptr, nowNanos);
  return true;
}

// At the end picture a tempo key changes the tempo for the file's next run, and is no key for
// the program: it does not end the picture.
bool RunWatch::TakeTempoKey(KeyEvent key, std::uint64_t nowNanos) {
  if (TempoKeyDirection(key) == 0 || !statusSource_) return false;
  tempo_.TakeKey(key, statusSource_(), nowNanos);
  choice_.SetByKey(run_.file, tempo_.Tempo());
  title_.Refresh();
  return true;
}

bool RunWatch::TakeKeySetTempo(std::string& file, double& tempo) {
  if (!tempo_.ChangedByKey()) return false;
  tempo_.KeyChangeTaken();
  file = run_.file;
  tempo = tempo_.Tempo();
  return true;
}

std::uint64_t RunWatch::PaceWait(std::uint64_t nowNanos) {
  if (!statusSource_ || tempo_.Free()) return 0;
  return tempo_.WaitFor(statusSource_(), nowNanos);
}

int RunWatch::PaceWaitSliceMs(std::uint64_t nowNanos, int sliceMs) {
  const std::uint64_t wait = PaceWait(nowNanos);
  return static_cast<int>(std::min<std::uint64_t>((wait + 999'999) / 1'000'000, static_cast<std::uint64_t>(sliceMs)));
}

std::optional<std::string> RunWatch::Refresh(std::uint64_t nowNanos, bool& placesChanged) {
  BodyPlaces places;
  if (placesSource_ && marksShown_) places = placesSource_();
  placesChanged = !(places == places_);
  if (placesChanged) places_ = places;
  RunStatus status;
  if (statusSource_) {
    status = statusSource_();
    tempo_.Seen(status, nowNanos);
  }
  return title_.Update(statusSource_ ? &status : nullptr, nowNanos, tempo_.Tempo());
}

}  // namespace platform
