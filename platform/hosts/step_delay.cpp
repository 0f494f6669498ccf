// The delays of a run's steps as wall time: see step_delay.h.
#include "platform/hosts/step_delay.h"

#include <algorithm>

namespace platform {

std::uint64_t StepDelay::Begin(std::uint64_t nowNanos, std::uint16_t milliseconds) {
  // After a gap nothing is owed: the delays before it were another stretch of the run's.
  if (lastEnd_ == 0 || nowNanos - lastEnd_ > kMostOwed) owed_ = 0;
  const std::uint64_t asked = milliseconds * 1'000'000ULL;
  const std::uint64_t taken = std::min(owed_, asked);
  owed_ -= taken;
  return nowNanos + asked - taken;
}

void StepDelay::End(std::uint64_t endNanos, std::uint64_t nowNanos) {
  if (nowNanos > endNanos) Owe(nowNanos - endNanos);
  lastEnd_ = nowNanos;
}

void StepDelay::Spent(std::uint64_t fromNanos, std::uint64_t nowNanos) {
  if (lastEnd_ == 0 || fromNanos < lastEnd_ || fromNanos - lastEnd_ > kMostOwed || nowNanos <= fromNanos) return;
  Owe(nowNanos - fromNanos);
}

void StepDelay::Owe(std::uint64_t nanos) { owed_ = std::min(owed_ + nanos, kMostOwed); }

}  // namespace platform
