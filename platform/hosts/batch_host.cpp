// The host of a batch run: see batch_host.h.
#include "platform/hosts/batch_host.h"
#include "platform/keys.h"

namespace platform {

KeyEvent BatchHost::WaitKey() {
  if (graphics_ != nullptr && graphics_->graphicsMode) lastPicture_ = *graphics_;
  return {key::kEnter, 0};
}

void BatchHost::SetStepTick(StepTick tick, std::uint64_t first) {
  tick_ = tick;
  steps_ = 0;
  nextTick_ = tick != nullptr && first > 0 ? first : kNever;
}

// A run tests for a key once after each step it does not leave out as quiet.
bool BatchHost::KeyWaiting() {
  if (++steps_ == nextTick_) {
    const std::uint64_t next = tick_(steps_);
    nextTick_ = next > 0 && next < kNever - steps_ ? steps_ + next : kNever;
  }
  return false;
}

// Quiet up to the step before a tick, whose key test must come.
std::uint64_t BatchHost::QuietSteps() {
  constexpr std::uint64_t kAll = std::uint64_t{1} << 62;
  if (nextTick_ == kNever) return kAll;
  return nextTick_ - steps_ - 1;
}

}  // namespace platform
