// The clock reads of the web host's per-step calls, few and far between.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/clock.h"

namespace platform {

// The web host's time for the calls a run makes every step (FrameDue, Delay(0), KeyWaiting, a
// paced run's wait): the browser's clock is a call out of WebAssembly, dear at that rate, so it
// is read again only once the calls since its last read took about a quarter of the poll period
// at their recent rate; in between, the last read stands. The page's keys come in only while the
// browser has its turn, so none is seen later for it, and a due frame is presented at most that
// quarter late.
class StepClock {
 public:
  std::uint64_t Now() {
    ++calls_;
    if (left_ > 0) {
      --left_;
      return last_;
    }
    const std::uint64_t now = MonotonicNanos();
    if (last_ != 0 && now <= last_) {
      // Not a tick since (a browser's clock may move in steps of 0.1 ms): look again after as
      // many calls as have been made since the last tick.
      left_ = calls_;
      return now;
    }
    if (last_ != 0) {
      const std::uint64_t perCall = (now - last_ + calls_ - 1) / calls_;  // rounded up
      left_ = std::min(QuietBudget::kSpan / perCall, QuietBudget::kMost);
    }
    last_ = now;
    calls_ = 0;
    return now;
  }
  // After the browser's turn or a wait the rate is not the calls': read at the next call.
  void Restart() { last_ = left_ = calls_ = 0; }

 private:
  std::uint64_t last_ = 0;   // the last read
  std::uint64_t left_ = 0;   // calls that take it still
  std::uint64_t calls_ = 0;  // calls since it
};

}  // namespace platform
