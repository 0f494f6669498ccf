// The equations of motion and the Runge-Kutta step: the fast evaluation against a literal
// ordered-pair evaluation bit for bit, the force law's edge cases, conservation on an orbit, and
// the time bookkeeping of the default run.
#include "nbody/dynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <random>
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace nbody {
namespace {

// ---- Reference: the evaluation and the step exactly as the equations read -------------------

struct Reference {
  StateArray state, deriv;
  BodyArray ax, ay;
  Real6 t;
  long softened = 0;  // pairs (i != j) where the minimum distance replaced the squared distance
};

void ReferenceDerivatives(Reference& ref) {
  const NBodyParameters& p = params;
  const int n = p.N;
  Real6 X[MaxN + 1], Y[MaxN + 1], U[MaxN + 1], V[MaxN + 1];
  Real6 q[MaxN + 1][MaxN + 1], r[MaxN + 1][MaxN + 1], D[MaxN + 1][MaxN + 1];
  for (int i = 1; i <= n; ++i) {
    X[i] = ref.state[4 * i - 3];
    Y[i] = ref.state[4 * i - 2];
    U[i] = ref.state[4 * i - 1];
    V[i] = ref.state[4 * i];
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      q[i][j] = (X[i] - X[j]) * (X[i] - X[j]) + (Y[i] - Y[j]) * (Y[i] - Y[j]);
      r[i][j] = real6::Sqrt(q[i][j]);
      const real6::Extended s = p.rmin[i] + p.rmin[j];
      if (s > r[i][j]) {
        q[i][j] = s * s;
        if (i != j) ++ref.softened;
      }
      D[i][j] = q[i][j] * r[i][j];
    }
  }
  for (int i = 1; i <= n; ++i) {
    ref.deriv[4 * i - 3] = U[i];
    ref.deriv[4 * i - 2] = V[i];
    ref.ax[i] = 0.0_ext;
    ref.ay[i] = 0.0_ext;
    for (int j = 1; j <= n; ++j) {
      if (j == i) continue;
      ref.ax[i] = ref.ax[i] + ((p.G * p.m[j]) * (X[j] - X[i])) / D[i][j];
      ref.ay[i] = ref.ay[i] + ((p.G * p.m[j]) * (Y[j] - Y[i])) / D[i][j];
    }
    ref.deriv[4 * i - 1] = ref.ax[i];
    ref.deriv[4 * i] = ref.ay[i];
  }
}

void ReferenceStep(Reference& ref) {
  const NBodyParameters& p = params;
  const int n = 4 * p.N;
  Real6 S0[4 * MaxN + 1], K1[4 * MaxN + 1], K2[4 * MaxN + 1], K3[4 * MaxN + 1], K4[4 * MaxN + 1];
  for (int k = 1; k <= n; ++k) S0[k] = ref.state[k];
  const Real6 t0 = ref.t;
  ReferenceDerivatives(ref);
  for (int k = 1; k <= n; ++k) K1[k] = ref.deriv[k];
  for (int k = 1; k <= n; ++k) ref.state[k] = S0[k] + K1[k] * p.dt2;
  ref.t = t0 + p.dt2;
  ReferenceDerivatives(ref);
  for (int k = 1; k <= n; ++k) K2[k] = ref.deriv[k];
  for (int k = 1; k <= n; ++k) ref.state[k] = S0[k] + K2[k] * p.dt2;
  ReferenceDerivatives(ref);
  for (int k = 1; k <= n; ++k) K3[k] = ref.deriv[k];
  for (int k = 1; k <= n; ++k) ref.state[k] = S0[k] + K3[k] * p.dt;
  ref.t = t0 + p.dt;
  ReferenceDerivatives(ref);
  for (int k = 1; k <= n; ++k) K4[k] = ref.deriv[k];
  for (int k = 1; k <= n; ++k)
    ref.state[k] = S0[k] + (((K1[k] + K2[k] * 2.0_ext) + K3[k] * 2.0_ext) + K4[k]) * p.dt6;
}

// ---- Helpers --------------------------------------------------------------------------------

void SetStep(real6::Extended dt) {
  params.dt = dt;
  params.dt2 = params.dt / 2.0_ext;
  params.dt6 = params.dt / 6.0_ext;
}

// Start data straight into the run state, as the run start copies them.
void StartFromBodies() {
  for (int i = 1; i <= params.N; ++i) {
    params.state[4 * i - 3] = params.x[i];
    params.state[4 * i - 2] = params.y[i];
    params.state[4 * i - 1] = params.vx[i];
    params.state[4 * i] = params.vy[i];
  }
  params.t = params.tstart;
}

// Close, partly massless bodies with large minimum distances, so that softening is common.
void RandomBodies(int n, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> pos(-1.0, 1.0), vel(-2.0, 2.0), mass(0.0, 1.0),
      radius(0.0, 0.6 / std::sqrt(n));
  params.N = static_cast<std::uint8_t>(n);
  for (int i = 1; i <= n; ++i) {
    params.x[i] = pos(gen);
    params.y[i] = pos(gen);
    params.vx[i] = vel(gen);
    params.vy[i] = vel(gen);
    params.m[i] = (gen() % 4 == 0) ? 0.0_ext : static_cast<real6::Extended>(mass(gen));
    params.rmin[i] = radius(gen);
  }
  params.tstart = 0.0_ext;
  SetStep(0.001_ext);
  StartFromBodies();
}

// Two unit masses at rest, side by side on the x axis.
void TwoBodies(real6::Extended distance, real6::Extended rmin) {
  params.N = 2;
  for (int i = 1; i <= 2; ++i) {
    params.m[i] = 1.0_ext;
    params.rmin[i] = rmin;
    params.y[i] = 0.0_ext;
    params.vx[i] = 0.0_ext;
    params.vy[i] = 0.0_ext;
  }
  params.x[1] = 0.0_ext;
  params.x[2] = distance;
  StartFromBodies();
}

::testing::AssertionResult SameRunState(const Reference& ref) {
  const NBodyParameters& p = params;
  if (!SameBits(ref.t, p.t)) return ::testing::AssertionFailure() << "t differs";
  for (int k = 1; k <= 4 * p.N; ++k) {
    if (!SameBits(ref.state[k], p.state[k]))
      return ::testing::AssertionFailure() << "state[" << k << "] " << ref.state[k].AsDouble()
                                           << " vs " << p.state[k].AsDouble();
    if (!SameBits(ref.deriv[k], p.deriv[k]))
      return ::testing::AssertionFailure() << "deriv[" << k << "] differs";
  }
  for (int i = 1; i <= p.N; ++i)
    if (!SameBits(ref.ax[i], p.ax[i]) || !SameBits(ref.ay[i], p.ay[i]))
      return ::testing::AssertionFailure() << "acceleration of body " << i << " differs";
  return ::testing::AssertionSuccess();
}

class DynamicsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaults(); }
};

// ---- The fast evaluation is the literal one, bit for bit --------------------------------------

class FastEqualsLiteral : public DynamicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FastEqualsLiteral, OverManyStepsWithSoftening) {
  const int n = GetParam();
  long softened = 0;
  for (unsigned seed : {1u, 2u, 3u}) {
    RandomBodies(n, seed * 100 + static_cast<unsigned>(n));
    Reference ref;
    ref.state = params.state;
    ref.t = params.t;
    for (int step = 1; step <= 600; ++step) {
      RungeKuttaStep();
      ReferenceStep(ref);
      ASSERT_TRUE(SameRunState(ref)) << "N " << n << " seed " << seed << " step " << step;
      ASSERT_EQ(LastStepFault(), StepFault::None);
    }
    softened += ref.softened;
  }
  if (n >= 2) {
    EXPECT_GT(softened, 0) << "softening never came into play";
  }
}

INSTANTIATE_TEST_SUITE_P(Bodies, FastEqualsLiteral, ::testing::Values(1, 2, 3, 14, 21));

TEST_F(DynamicsTest, CoincidentBodiesGiveTheLiteralResultAndACollision) {
  RandomBodies(5, 7);
  params.state[4 * 4 - 3] = params.state[4 * 2 - 3];  // body 4 onto body 2
  params.state[4 * 4 - 2] = params.state[4 * 2 - 2];
  params.m[2] = 0.0_ext;  // even a massless pair has no defined force at one point
  params.m[4] = 0.0_ext;
  Reference ref;
  ref.state = params.state;
  ref.t = params.t;
  RungeKuttaStep();
  ReferenceStep(ref);
  EXPECT_TRUE(SameRunState(ref));
  EXPECT_EQ(LastStepFault(), StepFault::Collision);
  EXPECT_TRUE(params.state[4 * 4 - 1].IsNaN());
}

TEST_F(DynamicsTest, ValuesBeyondTheRangeAreAnOverflow) {
  TwoBodies(0.1_ext, 0.0_ext);
  params.m[1] = 1e37_ext;  // a pull of about 4e40
  SetStep(0.01_ext);
  RungeKuttaStep();
  EXPECT_EQ(LastStepFault(), StepFault::Overflow);

  RandomBodies(2, 9);
  params.state[1] = 1.5e38_ext;
  params.state[3] = 1e38_ext;  // x + vx dt/2 passes 2^127
  SetStep(1.0_ext);
  RungeKuttaStep();
  EXPECT_EQ(LastStepFault(), StepFault::Overflow);

  RandomBodies(2, 9);
  RungeKuttaStep();
  EXPECT_EQ(LastStepFault(), StepFault::None);
}

// A pair value beyond the range is a fault although the state it leads to is finite (a
// denominator that overflows would make the pull exactly 0): the same for massless bodies, whose
// pair values are stored all the same, and for a softened square beyond the range.
TEST_F(DynamicsTest, PairValuesBeyondTheRangeAreAnOverflow) {
  struct Case {
    const char* what;
    real6::Extended distance, rmin, mass;
    StepFault fault;
  };
  for (const Case& c : {Case{"denominator 2.2e38", 6e12_ext, 0.0_ext, 1.0_ext, StepFault::Overflow},
                        Case{"massless pair", 6e12_ext, 0.0_ext, 0.0_ext, StepFault::Overflow},
                        Case{"softened square 4e38", 1.0_ext, 1e19_ext, 1.0_ext, StepFault::Overflow},
                        Case{"massless and softened", 1.0_ext, 1e19_ext, 0.0_ext, StepFault::Overflow},
                        Case{"squared distance 1e39", 3.2e19_ext, 0.0_ext, 0.0_ext, StepFault::Overflow},
                        Case{"denominator 1.25e38", 5e12_ext, 0.0_ext, 1.0_ext, StepFault::None},
                        Case{"massless 5e12 apart", 5e12_ext, 0.0_ext, 0.0_ext, StepFault::None}}) {
    TwoBodies(c.distance, c.rmin);
    params.m[1] = params.m[2] = c.mass;
    SetStep(0.01_ext);
    Reference ref;
    ref.state = params.state;
    ref.t = params.t;
    RungeKuttaStep();
    EXPECT_EQ(LastStepFault(), c.fault) << c.what;
    // The state itself stays finite: only the stored pair value tells.
    ReferenceStep(ref);
    EXPECT_TRUE(SameRunState(ref)) << c.what;
    EXPECT_TRUE(params.state[5].IsFinite()) << c.what;
  }
}

TEST_F(DynamicsTest, BodyCountOutsideTheTablesStaysWithinThem) {
  params.N = 0;
  EXPECT_EQ(BodiesInUse(), 1);
  params.N = 200;
  EXPECT_EQ(BodiesInUse(), MaxN);
  params.N = MaxN;
  SetStep(0.01_ext);
  StartFromBodies();
  params.N = 200;
  RungeKuttaStep();  // must stay inside the 21 x 21 tables and the 84 entries
  EXPECT_EQ(LastStepFault(), StepFault::None);
}


// ---- The force law and the motion -----------------------------------------------------------

TEST_F(DynamicsTest, DefaultBodiesCircleTheCentralMass) {
  SetStep(0.01_ext);
  StartFromBodies();
  for (int step = 0; step < 100; ++step) RungeKuttaStep();
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(params.state[k].AsDouble(), 0.0) << "body 1 moved";
  EXPECT_NEAR_EXT(params.state[5], 1.0_ext, 1e-6_ext);  // body 2: one full turn, back near (1, 0)
  EXPECT_NEAR_EXT(params.state[6], 0.0_ext, 1e-5_ext);
  for (int i = 3; i <= params.N; ++i) {  // body i keeps its radius i - 1
    const real6::Extended r = real6::Hypot(params.state[4 * i - 3], params.state[4 * i - 2]);
    EXPECT_NEAR_EXT(r, i - 1.0_ext, 1e-7_ext * (i - 1)) << "body " << i;
  }
}

TEST_F(DynamicsTest, ALoneBodyMovesInAStraightLine) {
  params.N = 1;
  params.x[1] = 1.0_ext;
  params.y[1] = 2.0_ext;
  params.vx[1] = 3.0_ext;
  params.vy[1] = -4.0_ext;
  SetStep(0.01_ext);
  StartFromBodies();
  for (int step = 0; step < 50; ++step) RungeKuttaStep();
  EXPECT_EQ(params.deriv[1].AsDouble(), 3.0);
  EXPECT_EQ(params.deriv[2].AsDouble(), -4.0);
  EXPECT_EQ(params.deriv[3].AsDouble(), 0.0);
  EXPECT_EQ(params.deriv[4].AsDouble(), 0.0);
  EXPECT_EQ(params.state[3].AsDouble(), 3.0);
  EXPECT_EQ(params.state[4].AsDouble(), -4.0);
  EXPECT_NEAR_EXT(params.state[1], 2.5_ext, 1e-9_ext);
  EXPECT_NEAR_EXT(params.state[2], 0.0_ext, 1e-9_ext);
}

TEST_F(DynamicsTest, InsideTheMinimumDistanceThePullStopsGrowing) {
  TwoBodies(0.05_ext, 0.05_ext);  // s = 0.1 > 0.05
  Derivatives();
  const real6::Extended softened = params.G / 0.01_ext;  // about 3948, not G / 0.0025
  EXPECT_NEAR_EXT(params.ax[1], softened, softened * 1e-10_ext);
  EXPECT_NEAR_EXT(params.ax[2], -softened, softened * 1e-10_ext);
  EXPECT_EQ(params.ay[1].AsDouble(), 0.0);
  EXPECT_EQ(params.ay[2].AsDouble(), 0.0);

  TwoBodies(0.05_ext, 0.0_ext);  // no softening: the full inverse square
  Derivatives();
  EXPECT_NEAR_EXT(params.ax[1], params.G / 0.0025_ext, params.G / 0.0025_ext * 1e-10_ext);
}

TEST_F(DynamicsTest, AtExactlyTheMinimumDistanceThePlainLawApplies) {
  // A distance whose stored square is not the square of the stored distance, so that the two
  // forms differ in their last bits; the minimum distances add up to exactly that distance.
  params.N = 2;
  params.m[1] = params.m[2] = 1.0_ext;
  StartFromBodies();
  params.state[1] = 0.0_ext;
  params.state[2] = 0.0_ext;
  params.state[5] = 0.3_ext;
  Real6 q, r, plain, softened;
  for (int k = 1; k < 100 && SameBits(plain, softened); ++k) {
    params.state[6] = 0.4_ext + k * 0.001_ext;
    q = params.state[5] * params.state[5] + params.state[6] * params.state[6];
    r = real6::Sqrt(q);
    plain = q * r;
    softened = Real6(r * r) * r;
  }
  ASSERT_FALSE(SameBits(plain, softened));
  params.rmin[1] = params.rmin[2] = r / 2.0_ext;
  ASSERT_EQ(params.rmin[1] + params.rmin[2], static_cast<real6::Extended>(r));
  Derivatives();
  const Real6 expected = 0.0_ext + ((params.G * params.m[2]) * (params.state[5] - 0.0_ext)) / plain;
  EXPECT_TRUE(SameBits(params.ax[1], expected));
}

TEST_F(DynamicsTest, AMasslessBodyChangesNothingForTheOthers) {
  RandomBodies(3, 11);
  params.m[1] = 0.7_ext;
  params.m[2] = 0.4_ext;
  params.m[3] = 0.0_ext;
  params.x[3] = params.x[1] + 0.01_ext;  // close enough to be softened against body 1
  StartFromBodies();
  for (int step = 0; step < 500; ++step) RungeKuttaStep();
  const StateArray withThird = params.state;
  params.N = 2;
  StartFromBodies();
  for (int step = 0; step < 500; ++step) RungeKuttaStep();
  for (int k = 1; k <= 8; ++k) EXPECT_TRUE(SameBits(params.state[k], withThird[k])) << k;
}

// ---- Conservation on an eccentric two-body orbit --------------------------------------------

struct Drift {
  real6::Extended energy = 0, angularMomentum = 0;  // largest relative departures over one period
};

Drift OrbitDrift(real6::Extended dt) {
  // Masses 1 and 0.5, pericentre 1, eccentricity 0.5 (semi-major axis 2), centre of mass at rest.
  const real6::Extended m1 = 1.0_ext, m2 = 0.5_ext, M = m1 + m2, e = 0.5_ext;
  params.N = 2;
  params.m[1] = m1;
  params.m[2] = m2;
  params.rmin[1] = params.rmin[2] = 0.0_ext;
  const real6::Extended v = real6::Sqrt(params.G * M * (1.0_ext + e));
  params.x[1] = -m2 / M;
  params.x[2] = m1 / M;
  params.y[1] = params.y[2] = 0.0_ext;
  params.vx[1] = params.vx[2] = 0.0_ext;
  params.vy[1] = -m2 / M * v;
  params.vy[2] = m1 / M * v;
  SetStep(dt);
  StartFromBodies();
  auto energy = [&] {
    const auto& s = params.state;
    const real6::Extended r = real6::Hypot(s[5] - s[1], s[6] - s[2]);
    return 0.5_ext * m1 * (s[3] * s[3] + s[4] * s[4]) + 0.5_ext * m2 * (s[7] * s[7] + s[8] * s[8]) -
           params.G * m1 * m2 / r;
  };
  auto angularMomentum = [&] {
    const auto& s = params.state;
    return m1 * (s[1] * s[4] - s[2] * s[3]) + m2 * (s[5] * s[8] - s[6] * s[7]);
  };
  const real6::Extended e0 = energy(), l0 = angularMomentum();
  const real6::Extended period = real6::Sqrt(8.0_ext / M);
  Drift d;
  while (params.t < period) {
    RungeKuttaStep();
    d.energy = std::max(d.energy, real6::Abs((energy() - e0) / e0));
    d.angularMomentum = std::max(d.angularMomentum, real6::Abs((angularMomentum() - l0) / l0));
  }
  return d;
}

TEST_F(DynamicsTest, TwoBodyOrbitKeepsEnergyAndAngularMomentumToFourthOrder) {
  const Drift coarse = OrbitDrift(0.004_ext);
  const Drift fine = OrbitDrift(0.002_ext);
  EXPECT_LT(fine.energy, 1e-6_ext);
  EXPECT_LT(fine.angularMomentum, 1e-6_ext);
  // Halving the step shrinks the energy error about sixteenfold, that of the angular momentum
  // at least as much (it falls faster on this orbit).
  EXPECT_GT(coarse.energy / fine.energy, 10.0_ext);
  EXPECT_LT(coarse.energy / fine.energy, 24.0_ext);
  EXPECT_GT(coarse.angularMomentum / fine.angularMomentum, 10.0_ext);
}

// ---- Time bookkeeping of the default run ----------------------------------------------------

TEST_F(DynamicsTest, DefaultIntervalTakesExactly100000Steps) {
  params.N = 1;  // the time does not depend on the bodies
  SetStep(params.dt);
  StartFromBodies();
  long steps = 0;
  while (params.t <= params.tstop - params.dt / 10.0_ext) {
    RungeKuttaStep();
    ++steps;
  }
  EXPECT_EQ(steps, 100000);
  // 100000 rounded additions of 0.01 fall a little short of 1000.
  EXPECT_GT(params.t, 999.99998_ext);
  EXPECT_LT(params.t, 999.99999_ext);
}

}  // namespace
}  // namespace nbody
