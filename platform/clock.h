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

 private:
  std::uint64_t lastPoll_ = 0;
  std::uint64_t lastFrame_ = 0;
};

}  // namespace platform
