// A run's delays as wall time on a fake clock: what the host spends beyond a delay's end (a slow
// presentation, a wait that oversleeps) is taken off the next ones, within a bound, and nothing
// is owed over a gap.
#include "platform/hosts/step_delay.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr std::uint64_t kMs = 1'000'000;

TEST(PacedDelay, TheHostsOwnTimeIsCountedInsideTheNextDelays) {
  StepDelay delay;
  std::uint64_t now = 1000 * kMs;
  // A delay of 1 ms that a 20 ms presentation overran: the next 19 delays wait nothing more.
  std::uint64_t end = delay.Begin(now, 1);
  EXPECT_EQ(end, now + kMs);
  now += 20 * kMs;
  delay.End(end, now);
  EXPECT_EQ(delay.Owed(), 19 * kMs);
  for (int i = 0; i < 19; ++i) {
    end = delay.Begin(now, 1);
    EXPECT_EQ(end, now) << i;
    delay.End(end, now);
  }
  EXPECT_EQ(delay.Begin(now, 1), now + kMs);
  // A poll that sleeps 1.3 ms for 1: the next delay is 0.7 ms.
  delay.End(now + kMs, now + kMs + 3 * kMs / 10);
  now += kMs + 3 * kMs / 10;
  EXPECT_EQ(delay.Begin(now, 1), now + 7 * kMs / 10);
}

TEST(PacedDelay, WhatIsOwedIsBoundedAndForgottenAfterAGap) {
  StepDelay delay;
  std::uint64_t now = 1000 * kMs;
  const std::uint64_t end = delay.Begin(now, 1);
  now += 500 * kMs;
  delay.End(end, now);
  EXPECT_EQ(delay.Owed(), StepDelay::kMostOwed);
  // The key test's presentation between two delays is owed too, but not after a gap.
  delay.Spent(now + kMs, now + 5 * kMs);
  EXPECT_EQ(delay.Owed(), StepDelay::kMostOwed);
  now += StepDelay::kMostOwed + kMs;
  EXPECT_EQ(delay.Begin(now, 10), now + 10 * kMs);
  delay.End(now + 10 * kMs, now + 10 * kMs);
  now += 10 * kMs;
  delay.Spent(now + kMs, now + 4 * kMs);
  EXPECT_EQ(delay.Owed(), 3 * kMs);
  delay.Spent(now + StepDelay::kMostOwed + kMs, now + StepDelay::kMostOwed + 9 * kMs);
  EXPECT_EQ(delay.Owed(), 3 * kMs);
}

}  // namespace
}  // namespace platform
