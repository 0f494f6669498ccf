// The delays of a displayed run's steps (its sinke) as wall time: each lasts its milliseconds,
// and what the host itself spends around them (presenting, a wait that sleeps past its end, the
// window's events) is counted inside the next ones, so that a run of n steps of sinke ms takes
// n·sinke however often and however slowly the host draws. The time owed is bounded and
// forgotten after a gap (a pause, the menus), so that a delay is never skipped for long.
#pragma once

#include <cstdint>

namespace platform {

class StepDelay {
 public:
  static constexpr std::uint64_t kMostOwed = 100'000'000;  // ns

  // A delay of `milliseconds` asked at now: when it ends, the time owed taken off.
  std::uint64_t Begin(std::uint64_t nowNanos, std::uint16_t milliseconds);
  // The delay that ended at `endNanos` is over at now: the time past its end is owed.
  void End(std::uint64_t endNanos, std::uint64_t nowNanos);
  // The host spent from `fromNanos` to now on its own between delays (a presentation of the
  // key test): owed too, while the delays come one after another.
  void Spent(std::uint64_t fromNanos, std::uint64_t nowNanos);

  std::uint64_t Owed() const { return owed_; }

 private:
  void Owe(std::uint64_t nanos);
  std::uint64_t owed_ = 0;
  std::uint64_t lastEnd_ = 0;  // when the last delay was over; 0: none yet
};

}  // namespace platform
