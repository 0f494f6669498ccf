// The clocks of a session and the pacing of presentation: a monotonic clock for delays and
// frames, the wall clock for seeding, and a pacer that says when the OS is worth asking again
// (about once a millisecond) and when a frame is due (about 60 a second).
#pragma once

#include <cstdint>

namespace platform {

std::uint64_t MonotonicNanos();  // cheap: a vDSO read, no system call
std::uint64_t WallClockMicros();

class Pacer {
 public:
  static constexpr std::uint64_t kPollPeriod = 1'000'000;    // ns
  static constexpr std::uint64_t kFramePeriod = 16'666'667;  // ns

  bool PollDue(std::uint64_t now) {
    if (now - lastPoll_ < kPollPeriod && lastPoll_ != 0) return false;
    lastPoll_ = now;
    return true;
  }
  bool FrameDue(std::uint64_t now) const { return lastFrame_ == 0 || now - lastFrame_ >= kFramePeriod; }
  void Presented(std::uint64_t now) { lastFrame_ = now; }

  // The clock read of a frame check, held for the delay and key test after it until a
  // presentation, so that they decide on the very time that the frame check answered for.
  std::uint64_t HoldClock() { return HoldClock(MonotonicNanos()); }
  // The same with a time the host read itself (the web host reads the clock only now and then).
  std::uint64_t HoldClock(std::uint64_t now) {
    held_ = now;
    holding_ = true;
    return held_;
  }
  std::uint64_t Clock() const { return holding_ ? held_ : MonotonicNanos(); }
  std::uint64_t TakeClock() {
    const std::uint64_t now = Clock();
    holding_ = false;
    return now;
  }
  // The same with the time to take when none is held read by the host itself.
  std::uint64_t Clock(std::uint64_t unheld) const { return holding_ ? held_ : unheld; }
  std::uint64_t TakeClock(std::uint64_t unheld) {
    const std::uint64_t now = Clock(unheld);
    holding_ = false;
    return now;
  }
  void ReleaseClock() { holding_ = false; }

 private:
  std::uint64_t lastPoll_ = 0;
  std::uint64_t lastFrame_ = 0;
  std::uint64_t held_ = 0;
  bool holding_ = false;
};

// How many steps of a run a host that follows the clock lets go by without its calls: as many as
// the recent steps took a quarter of the poll period for, so that a key or a due frame is seen at
// most that much later than when the host is asked every step. The steps are counted as the host
// sees them (one a frame check, and those left out); a grant after a long gap (a pause, the menus)
// is 0, and the run asks again a little later.
class QuietBudget {
 public:
  static constexpr std::uint64_t kSpan = Pacer::kPollPeriod / 4;  // ns
  static constexpr std::uint64_t kMost = 100'000;

  void Stepped(std::uint64_t steps) { steps_ += steps; }

  std::uint64_t Grant(std::uint64_t now) {
    std::uint64_t grant = 0;
    if (last_ != 0 && steps_ > 0 && now > last_) {
      const std::uint64_t perStep = (now - last_ + steps_ - 1) / steps_;  // rounded up
      grant = kSpan / perStep;
      if (grant > kMost) grant = kMost;
    }
    last_ = now;
    steps_ = 0;
    return grant;
  }

 private:
  std::uint64_t last_ = 0;   // the time of the last grant
  std::uint64_t steps_ = 0;  // steps since
};

}  // namespace platform
