#include "platform/hosts/run_watch.h"

#include <algorithm>

namespace platform {

bool RunWatch::SetStatusSource(RunStatusSource source, std::uint64_t nowNanos) {
  if (source == statusSource_) return false;
  statusSource_ = source;
  const RunStatus status = source ? source() : RunStatus{};
  tempo_.RunBegins(source ? &status : nullptr, nowNanos);
  return true;
}

bool RunWatch::TakeTempoKey(KeyEvent key, std::uint64_t nowNanos) {
  if (TempoKeyDirection(key) == 0 || !statusSource_) return false;
  const RunStatus status = statusSource_();
  if (status.phase != RunPhase::Running && status.phase != RunPhase::Paused) return false;
  tempo_.TakeKey(key, status, nowNanos);
  title_.Refresh();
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
