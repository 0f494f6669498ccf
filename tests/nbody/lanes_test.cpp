// The lanes a name asks vombern's step to use (VOMBER_LANES): each name its path, a name it does
// not know and lanes the processor lacks (its answer faked) taking nothing, and the program's
// start taking the variable's value for the runs after it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string_view>
#include <vector>

#include "nbody/batch.h"
#include "nbody/double_step.h"
#include "nbody/dynamics.h"
#include "nbody/parameters.h"

namespace nbody {
namespace {

class Lanes : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaults();  // 14 bodies: the build's choice is the widest lanes
    UseStepPath(StepPath::Automatic);
    automatic = ActiveStepPath();
  }
  void TearDown() override {
    UseStepPath(StepPath::Automatic);
    unsetenv("VOMBER_LANES");
  }
  StepPath automatic = StepPath::Automatic;
};

struct Named {
  const char* name;
  StepPath path;
};
const Named kNames[] = {
    {"baseline", StepPath::DoubleBaseline}, {"avx2", StepPath::DoubleAvx2},
    {"avx512", StepPath::DoubleAvx512},     {"extended", StepPath::Extended},
};

TEST_F(Lanes, EachNameTakesItsPathWhereTheProcessorRunsIt) {
  for (const Named& n : kNames) {
    UseStepPath(StepPath::Literal);
    const bool runs = StepPathRuns(n.path);
    EXPECT_EQ(TakeLanesNamed(n.name), runs ? LanesNamed::Taken : LanesNamed::Lacking) << n.name;
    EXPECT_EQ(ActiveStepPath(), runs ? n.path : StepPath::Literal) << n.name;
  }
  for (const char* name : {"auto", ""}) {
    UseStepPath(StepPath::Literal);
    EXPECT_EQ(TakeLanesNamed(name), LanesNamed::Taken) << name;
    EXPECT_EQ(ActiveStepPath(), automatic) << name;
  }
}

TEST_F(Lanes, LanesTheProcessorLacksAndUnknownNamesTakeNothing) {
  const auto baselineOnly = [](DoubleLanes lanes) { return lanes == DoubleLanes::Baseline; };
  UseStepPath(StepPath::Extended);
  EXPECT_EQ(TakeLanesNamed("avx2", baselineOnly), LanesNamed::Lacking);
  EXPECT_EQ(TakeLanesNamed("avx512", baselineOnly), LanesNamed::Lacking);
  EXPECT_EQ(ActiveStepPath(), StepPath::Extended);
  for (const char* name : {"AVX2", "avx", "avx512 ", "literal", "double", "Auto", "base"}) {
    EXPECT_EQ(TakeLanesNamed(name), LanesNamed::Unknown) << name;
    EXPECT_EQ(ActiveStepPath(), StepPath::Extended) << name;
  }
  EXPECT_EQ(TakeLanesNamed("baseline", baselineOnly), LanesNamed::Taken);
  EXPECT_EQ(ActiveStepPath(), StepPath::DoubleBaseline);
}

// The variable is read at every start, before FILE (here one that cannot be loaded).
TEST_F(Lanes, TheStartTakesTheVariable) {
  const std::vector<std::string_view> args = {"--run", "/nonexistent/start.vbn"};
  for (const Named& n : kNames) {
    if (!StepPathRuns(n.path)) continue;
    UseStepPath(StepPath::Literal);
    setenv("VOMBER_LANES", n.name, 1);
    EXPECT_EQ(StartOutsideTheScreens(screens::ParseCommandLine(args)), screens::kExitUsage);
    EXPECT_EQ(ActiveStepPath(), n.path) << n.name;
  }
  unsetenv("VOMBER_LANES");
  EXPECT_EQ(StartOutsideTheScreens(screens::ParseCommandLine(args)), screens::kExitUsage);
  EXPECT_EQ(ActiveStepPath(), automatic);
}

}  // namespace
}  // namespace nbody
