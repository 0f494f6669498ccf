// The double evaluation of the step against the extended one, every stored value bit for bit:
// the default orbits (whose pair distance stays so near 1 that its square root lands on a 40-bit
// half every other step, and whose smooth forces make (K1 + 4 K2 + K3) / 6 an exact half now and
// then), random systems of every kind, tiny and huge scales, and a step going backwards; in the
// lanes of each instruction set.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "double_step_fixture.h"
#include "real6/extended.h"

namespace threebody::test {
namespace {

// Every test in the lanes of each instruction set.
class DoubleStepTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { TakeLanesNamed(GetParam()); }
  void TearDown() override { TakeLanesNamed("auto"); }
};

TEST_P(DoubleStepTest, DefaultRunBitForBitThroughItsHalves) {
  SetDefaults();
  StartRun();
  const DoubleStepCounts before = DoubleStepCountsSoFar();
  EXPECT_EQ(CompareSteps(100000).done, 100000);
  const DoubleStepCounts after = DoubleStepCountsSoFar();
  // The exact decisions on a half were taken, values the bound left open were decided in
  // double-double, and a few lay so near a half (seven in these steps, within a fiftieth to two
  // thirds of the double-double bound) that the extended evaluation decided them.
  EXPECT_GT(after.halvesResolved - before.halvesResolved, 100000);
  EXPECT_GT(after.decidedInPairs - before.decidedInPairs, 1000);
  EXPECT_GT(after.recomputed - before.recomputed, 0);
  EXPECT_LT(after.recomputed - before.recomputed, 100);
}

TEST_P(DoubleStepTest, RandomSystemsBitForBit) {
  std::mt19937_64 random(20261223);
  const auto uniform = [&](real6::Extended lo, real6::Extended hi) {
    return std::uniform_real_distribution<double>(static_cast<double>(lo),
                                                  static_cast<double>(hi))(random);
  };
  struct Scale {
    real6::Extended length, mass;
  };
  // Lengths and masses scaled together keep the motion; the scales reach far into the range.
  const Scale scales[] = {{1, 1}, {1e-12_ext, 1e-36_ext}, {1e9_ext, 1e27_ext}, {1, 1e-3_ext}};
  const real6::Extended steps[] = {0.001_ext, 0.0007_ext, -0.001_ext, 1e-5_ext, 0.004_ext};
  Compared all;
  for (int system = 0; system < 160; ++system) {
    SetDefaults();
    ThreeBodyParameters& p = params;
    const Scale sc = scales[system % 4];
    const auto mass = [&] { return random() % 5 == 0 ? 0.0_ext : uniform(0.1_ext, 2.0_ext) * sc.mass; };
    p.m1 = mass();
    p.m2 = mass();
    p.m3 = mass();
    for (Real6* q : {&p.x1, &p.y1, &p.x2, &p.y2, &p.x3, &p.y3}) *q = uniform(-1, 1) * sc.length;
    const real6::Extended speed = real6::Sqrt(sc.mass / sc.length);
    for (Real6* v : {&p.vx1, &p.vy1, &p.vx2, &p.vy2, &p.vx3, &p.vy3}) *v = uniform(-6, 6) * speed;
    for (Real6* r : {&p.rmin1, &p.rmin2, &p.rmin3})
      *r = random() % 3 == 0 ? 0.0_ext : uniform(0.0_ext, 0.3_ext) * sc.length;
    p.dt = steps[system % 5];
    SCOPED_TRACE(::testing::Message() << "system " << system);
    StartRun();
    const Compared c = CompareSteps(400);
    all.steps += c.steps;
    all.done += c.done;
    if (HasFailure()) return;
  }
  // The double evaluation hands over only at faults.
  EXPECT_GT(all.done, all.steps * 99 / 100) << all.done << " of " << all.steps;
}

// Stored values beyond the range that never reach the stop data: a denominator, a squared
// distance, a softened square, an acceleration times dt, a stage position. Both evaluations
// stop on the same step; values just within go on in both.
TEST_P(DoubleStepTest, ValuesBeyondTheRangeOnTheWayAreFaultsInBoth) {
  struct Case {
    const char* what;
    real6::Extended x2, rmin, m, vx3, dt;
    bool fault;
  };
  for (const Case& c : {Case{"C12 of 6e12", 6e12_ext, 0, 1, 0, 0.001_ext, true},
                        Case{"C12 of a massless pair", 6e12_ext, 0, 0, 0, 0.001_ext, true},
                        Case{"S12 of 1.4e19", 1.4e19_ext, 0, 0, 0, 0.001_ext, true},
                        Case{"softened square", 0.5_ext, 1e19_ext, 1, 0, 0.001_ext, true},
                        Case{"stage position", 0.5_ext, 0, 1, 1e30_ext, 1e9_ext, true},
                        Case{"C12 of 5e12", 5e12_ext, 0, 1, 0, 0.001_ext, false},
                        Case{"fast body 3", 0.5_ext, 0, 1, 1e6_ext, 0.001_ext, false}}) {
    SCOPED_TRACE(c.what);
    SetDefaults();
    ThreeBodyParameters& p = params;
    p.x2 = c.x2;
    p.rmin1 = p.rmin2 = c.rmin;
    p.m1 = p.m2 = c.m;
    p.vx3 = c.vx3;
    p.dt = c.dt;
    StartRun();
    const Compared compared = CompareSteps(3);
    EXPECT_EQ(compared.steps, c.fault ? 1 : 3);
    EXPECT_EQ(compared.done, c.fault ? 0 : 3);
  }
}

// A sum that lands on a half in double while its rest lies just below: the extended sum rounds
// onto the half within half its last place (there to even) and then away; beyond that, down.
TEST_P(DoubleStepTest, TinyIncrementOnAHalfDecidedAsTheExtendedSum) {
  struct Case {
    real6::Extended x, increment, stored;
  };
  const real6::Extended h = 0x1p-40_ext;
  for (const Case& c : {Case{1, h - 0x1p-66_ext, 1 + 2 * h}, Case{1, h - 0x1p-64_ext, 1 + 2 * h},
                        Case{1, h - 0x1p-64_ext - 0x1p-66_ext, 1}, Case{1, h + 0x1p-66_ext, 1 + 2 * h},
                        Case{-1, -(h - 0x1p-66_ext), -1 - 2 * h}, Case{-1, -(h - 0x1p-63_ext), -1}}) {
    SetDefaults();
    ThreeBodyParameters& p = params;
    p.m1 = p.m2 = p.m3 = 0.0_ext;  // no forces: the increment of x1 is vx1 dt exactly
    p.rmin1 = p.rmin2 = p.rmin3 = 0.0_ext;
    p.dt = 1.0_ext;
    p.x1 = c.x;
    p.x2 = 5.0_ext;
    p.x3 = -5.0_ext;
    p.vx1 = c.increment;
    ASSERT_EQ(static_cast<real6::Extended>(p.vx1), c.increment);
    StartRun();
    const DoubleStepCounts before = DoubleStepCountsSoFar();
    EXPECT_EQ(CompareSteps(1).done, 1);
    EXPECT_EQ(static_cast<real6::Extended>(p.stopdata.x1), c.stored) << c.increment;
    EXPECT_GT(DoubleStepCountsSoFar().halvesResolved, before.halvesResolved);
  }
}

TEST_P(DoubleStepTest, FaultsAndStandstillAreLeftToTheExtendedStep) {
  SetDefaults();
  params.x3 = params.x2;  // body 3 on body 2: a zero denominator
  StartRun();
  EXPECT_FALSE(DoubleAdvanceStep());

  SetDefaults();
  params.m1 = 1e37_ext;  // G m1 beyond the range
  StartRun();
  EXPECT_FALSE(DoubleAdvanceStep());

  SetDefaults();
  params.dt = 0.0_ext;  // nothing moves: every increment an exact zero, stored as 0
  StartRun();
  EXPECT_EQ(CompareSteps(5).done, 5);
  EXPECT_FALSE(real6::SignBit(params.dvy3.AsDouble()));
}

INSTANTIATE_TEST_SUITE_P(Lanes, DoubleStepTest, ::testing::ValuesIn(kLanes),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace threebody::test
