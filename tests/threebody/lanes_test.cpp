// vomber3's answer to VOMBER_LANES: "extended" leaves every step to the extended evaluation,
// "auto" and vombern's lanes keep the double step, a name it does not know takes nothing; and
// the program's start takes the variable's value for the runs after it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string_view>
#include <vector>

#include "threebody/batch.h"
#include "threebody/double_step.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "real6/plain_twins.h"

namespace threebody {
namespace {

// Whether the double evaluation takes the first step of the defaults (it always can).
bool DoubleStepTaken() {
  ThreeBodyParameters& p = params;
  SetDefaults();
  SetRunConstants();
  p.stopdata = {p.tstart, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3,
                p.vx1, p.vy1, p.vx2, p.vy2, p.vx3, p.vy3};
  return DoubleAdvanceStep();
}

class Lanes : public ::testing::Test {
 protected:
  void TearDown() override {
    TakeLanesNamed("auto");
    unsetenv("VOMBER_LANES");
  }
};

TEST_F(Lanes, ExtendedAloneOrTheDoubleStep) {
  if constexpr (real6::kPlainTwins) GTEST_SKIP() << "the plain twin has no double step";
  struct Case {
    const char* name;
    bool known;
    bool doubleStep;  // after the name, from the extended step alone
  };
  const Case cases[] = {
      {"auto", true, true},      {"", true, true},          {"baseline", true, true},
      {"avx2", true, true},      {"avx512", true, true},    {"extended", true, false},
      {"Extended", false, false}, {"double", false, false}, {"avx", false, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(TakeLanesNamed("extended"));
    EXPECT_EQ(TakeLanesNamed(c.name), c.known) << c.name;
    EXPECT_EQ(DoubleStepTaken(), c.doubleStep) << c.name;
  }
}

// The variable is read at every start, before FILE (here one that cannot be loaded).
TEST_F(Lanes, TheStartTakesTheVariable) {
  if constexpr (real6::kPlainTwins) GTEST_SKIP() << "the plain twin has no double step";
  const std::vector<std::string_view> args = {"--run", "/nonexistent/start.vb3"};
  setenv("VOMBER_LANES", "extended", 1);
  EXPECT_EQ(StartOutsideTheScreens(screens::ParseCommandLine(args)), screens::kExitUsage);
  EXPECT_FALSE(DoubleStepTaken());
  setenv("VOMBER_LANES", "baseline", 1);  // lanes every processor runs (a start refuses others)
  EXPECT_EQ(StartOutsideTheScreens(screens::ParseCommandLine(args)), screens::kExitUsage);
  EXPECT_TRUE(DoubleStepTaken());
}

}  // namespace
}  // namespace threebody
