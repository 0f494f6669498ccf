// The quiet-step budget of a host that follows the clock: steps worth a quarter of the key poll
// period, measured from the steps before, and none without a measure or after a long gap.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"

namespace platform {
namespace {

TEST(QuietBudget, GrantsTheStepsThatFitAQuarterOfThePollPeriod) {
  struct Case {
    const char* what;
    std::uint64_t steps, nanos, grant;
  };
  for (const Case& c : {
           Case{"steps of 300 ns", 1000, 300'000, 833},
           Case{"steps of 100 us", 10, 1'000'000, 2},
           Case{"steps of 1 ms", 4, 4'000'000, 0},
           Case{"a pause between", 64, 5'000'000'000, 0},
           Case{"steps of a nanosecond, capped", 1'000'000, 1'000'000, QuietBudget::kMost},
           Case{"no time passed", 10, 0, 0},
           Case{"no step counted", 0, 300'000, 0},
       }) {
    QuietBudget budget;
    EXPECT_EQ(budget.Grant(1'000'000'000), 0u) << c.what << ": nothing to measure by yet";
    budget.Stepped(c.steps);
    EXPECT_EQ(budget.Grant(1'000'000'000 + c.nanos), c.grant) << c.what;
  }
}

TEST(QuietBudget, EachGrantMeasuresTheStepsSinceTheLastOne) {
  QuietBudget budget;
  budget.Grant(1'000'000);
  budget.Stepped(100);  // the steps asked one by one
  const std::uint64_t first = budget.Grant(1'030'000);
  EXPECT_EQ(first, 833u);
  budget.Stepped(first + 1);  // those left out, and the step that asks again
  EXPECT_EQ(budget.Grant(1'030'000 + (first + 1) * 600), 416u);  // the steps got slower
}

}  // namespace
}  // namespace platform
