// The double evaluation of the step, in every instruction set this processor runs, against the
// literal step bit for bit: random systems of 1..21 bodies (massless bodies and not, softening
// and not), values on and next to the rounding boundaries of the store, and the faults. The
// counts show that the extended evaluation did decide values and did take over whole steps.
#include "nbody/double_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "nbody/dynamics.h"
#include "real6/extended.h"
#include "tests/nbody/double_step_paths.h"

namespace nbody {
namespace {

using testing_paths::Name;
using testing_paths::Outcome;
using testing_paths::SameStep;
using testing_paths::StepBy;

// Steps from the current parameters by the path and by the literal step, bit for bit each time;
// stops at the first fault (a run stops there).
::testing::AssertionResult SameRun(StepPath path, int steps) {
  const int n = BodiesInUse();
  for (int s = 1; s <= steps; ++s) {
    const NBodyParameters before = params;
    const Outcome literal = StepBy(StepPath::Literal, before);
    const Outcome fast = StepBy(path, before);
    if (auto same = SameStep(literal, fast, n); !same) return same << " at step " << s;
    if (fast.fault != StepFault::None) break;
  }
  return ::testing::AssertionSuccess();
}

void SetStep(real6::Extended dt) {
  params.dt = dt;
  params.dt2 = params.dt / 2.0_ext;
  params.dt6 = params.dt / 6.0_ext;
}

enum class Masses { AllPull, SomeMassless, AllMassless };

// Close bodies; with `soft` the minimum distances are large enough to be met often.
void RandomSystem(int n, unsigned seed, Masses masses, bool soft) {
  SetDefaults();
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> pos(-1.0, 1.0), vel(-2.0, 2.0), mass(0.0, 1.0),
      radius(0.0, 0.6 / std::sqrt(n));
  params.N = static_cast<std::uint8_t>(n);
  for (int i = 1; i <= n; ++i) {
    params.state[StateX(i)] = pos(gen);
    params.state[StateY(i)] = pos(gen);
    params.state[StateVx(i)] = vel(gen);
    params.state[StateVy(i)] = vel(gen);
    const bool massless =
        masses == Masses::AllMassless || (masses == Masses::SomeMassless && gen() % 3 == 0);
    params.m[i] = massless ? 0.0_ext : static_cast<real6::Extended>(mass(gen));
    params.rmin[i] = soft ? radius(gen) : 0.0;
  }
  params.t = 0.0_ext;
  SetStep(0.001_ext);
}

class DoubleStep : public testing_paths::DoubleLanes {
 protected:
  void SetUp() override {
    DoubleLanes::SetUp();
    SetDefaults();
  }
};

TEST_P(DoubleStep, RandomSystemsOfEverySizeGiveTheLiteralBits) {
  struct Variant {
    const char* what;
    Masses masses;
    bool soft;
  };
  const Variant variants[] = {{"all pull, softened", Masses::AllPull, true},
                              {"all pull, plain law", Masses::AllPull, false},
                              {"some massless, softened", Masses::SomeMassless, true},
                              {"all massless", Masses::AllMassless, true}};
  const DoubleStepCounts before = DoubleStepCountsSoFar();
  for (int n = 1; n <= MaxN; ++n) {
    for (const Variant& v : variants) {
      for (unsigned seed : {1u, 2u}) {
        RandomSystem(n, seed * 1000 + static_cast<unsigned>(n), v.masses, v.soft);
        EXPECT_TRUE(SameRun(GetParam(), 25)) << "N " << n << ", " << v.what << ", seed " << seed;
      }
    }
  }
  const DoubleStepCounts after = DoubleStepCountsSoFar();
  EXPECT_GT(after.steps, before.steps);
  // Some values lie too close to a rounding boundary for their bounds (one in 200 to one in 1600
  // on the shipped examples), never many.
  EXPECT_GT(after.recomputed, before.recomputed) << "the extended evaluation never decided";
  EXPECT_LT(after.recomputed - before.recomputed, (after.values - before.values) / 50);
  RecordProperty("recomputed", std::to_string(after.recomputed - before.recomputed));
  RecordProperty("values", std::to_string(after.values - before.values));
}

// Systems at every scale the store holds (positions, masses, speeds and steps from 2^-80 to
// 2^80), on coarse grids that make exact values and ties common, some with G = 1 or two bodies
// at one point: the same bits and the same faults, step by step.
TEST_P(DoubleStep, SystemsAtEveryScaleGiveTheLiteralBitsAndFaults) {
  long faults = 0;
  for (unsigned run = 0; run < 300; ++run) {
    std::mt19937_64 gen(run);
    const auto uniform = [&](double a, double b) {
      return std::uniform_real_distribution<double>(a, b)(gen);
    };
    const auto scale = [&](int span) {
      return std::ldexp(1.0, static_cast<int>(gen() % (2 * span + 1)) - span);
    };
    SetDefaults();
    const int n = 1 + static_cast<int>(gen() % MaxN);
    params.N = static_cast<std::uint8_t>(n);
    const double ps = scale(60), ms = scale(80), vs = scale(40);
    const int grid = static_cast<int>(gen() % 4);  // 0: no grid, else 2^10, 2^16, 2^22 steps
    const auto onGrid = [&](double v) {
      if (grid == 0) return v;
      const double steps = std::ldexp(1.0, 4 + 6 * grid);
      return std::round(v * steps) / steps;
    };
    for (int i = 1; i <= n; ++i) {
      params.state[StateX(i)] = onGrid(uniform(-1, 1)) * ps;
      params.state[StateY(i)] = onGrid(uniform(-1, 1)) * ps;
      params.state[StateVx(i)] = onGrid(uniform(-1, 1)) * vs;
      params.state[StateVy(i)] = onGrid(uniform(-1, 1)) * vs;
      params.m[i] = gen() % 4 == 0 ? 0.0 : onGrid(uniform(0, 1)) * ms;
      params.rmin[i] = gen() % 2 == 0 ? onGrid(uniform(0, 0.5)) * ps : 0.0;
    }
    if (gen() % 8 == 0) params.G = 1.0_ext;
    if (gen() % 10 == 0) {
      const int a = 1 + static_cast<int>(gen() % n), b = 1 + static_cast<int>(gen() % n);
      params.state[StateX(a)] = params.state[StateX(b)];
      params.state[StateY(a)] = params.state[StateY(b)];
    }
    SetStep(std::ldexp(onGrid(uniform(0.5, 1)), -static_cast<int>(gen() % 20)));
    EXPECT_TRUE(SameRun(GetParam(), 20)) << "run " << run << ", N " << n;
    faults += LastStepFault() != StepFault::None;
  }
  EXPECT_GT(faults, 10) << "the runs hardly ever met a fault";
}

// Values on a half of the store's last place and just beside it: the double result cannot tell
// them apart from their bound, the extended evaluation must.
TEST_P(DoubleStep, ValuesOnAndBesideRoundingHalvesGiveTheLiteralBits) {
  struct Case {
    const char* what;
    real6::Extended offset;  // relative to the half
  };
  for (const Case& c : {Case{"on the half", 0.0_ext}, Case{"just above", 0x1p-20_ext},
                        Case{"just below", -0x1p-20_ext}, Case{"far above", 0x1p-3_ext}}) {
    // A stage state: x + vx dt/2 with vx dt/2 half the last place of x.
    SetDefaults();
    params.N = 3;
    params.G = 1.0_ext;
    SetStep(0x1p-6_ext);
    for (int i = 1; i <= 3; ++i) {
      params.m[i] = 0.0_ext;
      params.rmin[i] = 0.0_ext;
      params.state[StateX(i)] = 1.0_ext + 0x1p-39_ext * (2 * i + 1);
      params.state[StateY(i)] = 3.0_ext * i;
      params.state[StateVx(i)] = 0x1p-33_ext * (1.0_ext + c.offset);  // times dt/2 is 2^-40
      params.state[StateVy(i)] = -0x1p-33_ext * (1.0_ext + c.offset);
    }
    params.m[1] = 1.0_ext;
    DoubleStepCounts before = DoubleStepCountsSoFar();
    EXPECT_TRUE(SameRun(GetParam(), 3)) << "stage state " << c.what;
    if (c.offset != 0x1p-3_ext) {
      EXPECT_GT(DoubleStepCountsSoFar().recomputed, before.recomputed) << c.what;
    }

    // A partial sum: body 1 pulled by body 2 (1 away, mass 1: the first term is 1) and by body
    // 3 (2 away, mass 2^-38: the second term is 2^-40, half the last place of 1).
    SetDefaults();
    params.N = 3;
    params.G = 1.0_ext;
    SetStep(0x1p-20_ext);
    for (int i = 1; i <= 3; ++i) {
      params.rmin[i] = 0.0_ext;
      params.state[StateX(i)] = i - 1.0_ext;
      params.state[StateY(i)] = 0.0_ext;
      params.state[StateVx(i)] = 0.0_ext;
      params.state[StateVy(i)] = 0.0_ext;
    }
    params.m[1] = 1.0_ext;
    params.m[2] = 1.0_ext;
    params.m[3] = 0x1p-38_ext * (1.0_ext + c.offset);
    before = DoubleStepCountsSoFar();
    EXPECT_TRUE(SameRun(GetParam(), 2)) << "partial sum " << c.what;
    if (c.offset != 0x1p-3_ext) {
      EXPECT_GT(DoubleStepCountsSoFar().recomputed, before.recomputed) << c.what;
    }
  }
}

// Every fault the extended step meets, with the same bits and the same verdict: the double step
// leaves each to it.
TEST_P(DoubleStep, FaultsAreTheLiteralStepsFaults) {
  struct Case {
    const char* what;
    real6::Extended distance, rmin, mass, speed, dt;
    StepFault fault;
  };
  for (const Case& c : {
           Case{"two bodies at one point", 0.0_ext, 0.0_ext, 1.0_ext, 0.0_ext, 0.01_ext, StepFault::Collision},
           Case{"massless at one point", 0.0_ext, 0.0_ext, 0.0_ext, 0.0_ext, 0.01_ext, StepFault::Collision},
           Case{"softened at one point", 0.0_ext, 0.1_ext, 1.0_ext, 0.0_ext, 0.01_ext, StepFault::Collision},
           Case{"meeting within the step", 0.02_ext, 0.0_ext, 0.0_ext, -2.0_ext, 0.01_ext, StepFault::Collision},
           Case{"denominator 2.2e38", 6e12_ext, 0.0_ext, 1.0_ext, 0.0_ext, 0.01_ext, StepFault::Overflow},
           Case{"massless pair beyond", 6e12_ext, 0.0_ext, 0.0_ext, 0.0_ext, 0.01_ext, StepFault::Overflow},
           Case{"softened square 4e38", 1.0_ext, 1e19_ext, 1.0_ext, 0.0_ext, 0.01_ext, StepFault::Overflow},
           Case{"a pull of 4e40", 0.1_ext, 0.0_ext, 1e37_ext, 0.0_ext, 0.01_ext, StepFault::Overflow},
           Case{"a position beyond", 1.0_ext, 0.0_ext, 1.0_ext, 1e38_ext, 4.0_ext, StepFault::Overflow},
           Case{"within the range", 5e12_ext, 0.0_ext, 1.0_ext, 1.0_ext, 0.01_ext, StepFault::None},
       }) {
    // Bodies 1 and 2 on the x axis, the distance apart; where the distance is moderate, two
    // more bodies off the axis.
    SetDefaults();
    const bool far = c.distance > 1e6_ext;
    params.N = far ? 2 : 4;
    for (int i = 1; i <= 4; ++i) {
      params.m[i] = c.mass;
      params.rmin[i] = c.rmin;
      params.state[StateX(i)] = 0.0_ext;
      params.state[StateY(i)] = i <= 2 ? 0.0_ext : 10.0_ext * i;
      params.state[StateVx(i)] = i == 2 ? c.speed : 0.0_ext;
      params.state[StateVy(i)] = 0.0_ext;
    }
    params.state[StateX(2)] = c.distance;
    SetStep(c.dt);
    const int n = params.N;
    const NBodyParameters start = params;
    const DoubleStepCounts before = DoubleStepCountsSoFar();
    const Outcome literal = StepBy(StepPath::Literal, start);
    const Outcome fast = StepBy(GetParam(), start);
    EXPECT_EQ(fast.fault, c.fault) << c.what;
    EXPECT_TRUE(SameStep(literal, fast, n)) << c.what;
    const DoubleStepCounts after = DoubleStepCountsSoFar();
    if (c.fault != StepFault::None) {
      EXPECT_EQ(after.stepsLeft, before.stepsLeft + 1) << c.what;
      // Undone, the state is the start again.
      UndoStep();
      for (int k = 1; k <= 4 * n; ++k)
        EXPECT_TRUE(SameBits(params.state[k], start.state[k])) << c.what << " entry " << k;
      EXPECT_TRUE(SameBits(params.t, start.t)) << c.what;
    } else {
      EXPECT_EQ(after.steps, before.steps + 1) << c.what;
    }
  }
}

// A value that is not finite from the start (a NaN mass, an infinite minimum distance) is left
// to the extended step as well.
TEST_P(DoubleStep, UnusableStartValuesAreTheExtendedSteps) {
  for (int which = 0; which < 2; ++which) {
    RandomSystem(5, 77, Masses::AllPull, true);
    if (which == 0) params.m[2] = std::nan("");
    if (which == 1) params.rmin[3] = HUGE_VAL;
    const DoubleStepCounts before = DoubleStepCountsSoFar();
    EXPECT_TRUE(SameRun(GetParam(), 1)) << which;
    EXPECT_EQ(DoubleStepCountsSoFar().stepsLeft, before.stepsLeft + 1) << which;
  }
}

// The bodies in use change between runs, and so do the minimum distances: the tables follow.
TEST_P(DoubleStep, FewerBodiesAndOtherMinimumDistancesAfterARun) {
  RandomSystem(21, 5, Masses::AllPull, true);
  ASSERT_TRUE(SameRun(GetParam(), 3));
  for (int n : {20, 9, 8, 16, 17, 1, 2}) {
    RandomSystem(n, 40 + static_cast<unsigned>(n), Masses::SomeMassless, n % 2 == 0);
    EXPECT_TRUE(SameRun(GetParam(), 3)) << "N " << n;
    for (int i = 1; i <= n; ++i) params.rmin[i] = 0.25_ext * i;
    EXPECT_TRUE(SameRun(GetParam(), 3)) << "N " << n << ", other minimum distances";
  }
}

INSTANTIATE_TEST_SUITE_P(Lanes, DoubleStep, testing_paths::EveryDoubleLane(),
                         testing_paths::LaneName);

// The extended step, which the double one leaves the faults to and a build may choose instead,
// is the literal one as well.
TEST(StepPaths, TheExtendedStepGivesTheLiteralBits) {
  for (int n = 1; n <= MaxN; ++n) {
    for (bool soft : {false, true}) {
      RandomSystem(n, 500 + static_cast<unsigned>(n), Masses::SomeMassless, soft);
      EXPECT_TRUE(SameRun(StepPath::Extended, 10)) << "N " << n << (soft ? ", softened" : "");
    }
  }
}

// The default path of this build and processor, and which lanes it takes.
TEST(StepPaths, TheDefaultTakesTheWidestLanesThisProcessorRuns) {
  const StepPath widest = StepPathRuns(StepPath::DoubleAvx512) ? StepPath::DoubleAvx512
                          : StepPathRuns(StepPath::DoubleAvx2) ? StepPath::DoubleAvx2
                                                               : StepPath::DoubleBaseline;
  UseStepPath(StepPath::Automatic);
  params.N = MaxN;
  const StepPath active = ActiveStepPath();
  RecordProperty("lanes", Name(widest));
  if (active == StepPath::Extended || active == StepPath::Literal) {
    GTEST_SKIP() << "this build takes the extended step";
  }
  EXPECT_EQ(active, widest);
  params.N = 3;  // few bodies fill the lanes of AVX2
  EXPECT_EQ(ActiveStepPath(), widest == StepPath::DoubleAvx512 ? StepPath::DoubleAvx2 : widest);
  params.N = MaxN;
  UseStepPath(StepPath::DoubleAvx2);
  EXPECT_EQ(ActiveStepPath(), StepPathRuns(StepPath::DoubleAvx2) ? StepPath::DoubleAvx2 : widest);
  UseStepPath(StepPath::Automatic);
}

}  // namespace
}  // namespace nbody
