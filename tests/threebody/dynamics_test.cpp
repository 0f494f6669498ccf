// The three-body dynamics: the step bit for bit against a literal reference written here, the
// physics it must show (two-body motion, pure Newton, the default orbits, a zero step), the
// relative frame, and the faults that stop a run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace threebody::test {
namespace {

// ---- The literal reference: the equations as written, one Real6 store per named value ----

real6::Extended R(real6::Extended v) { return real6::StoreReal6(v); }

struct RefState {
  real6::Extended x[4], y[4], vx[4], vy[4], t;
};

struct RefConstants {
  real6::Extended Gm[4], rmin[4], dt, dt2, dt6, dt8;
};

void RefAccelerations(const RefConstants& c, const real6::Extended px[4], const real6::Extended py[4],
                      real6::Extended ax[4], real6::Extended ay[4]) {
  const real6::Extended x1 = px[1], y1 = py[1], x2 = px[2], y2 = py[2], x3 = px[3], y3 = py[3];
  real6::Extended S12 = R((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
  real6::Extended S23 = R((x2 - x3) * (x2 - x3) + (y2 - y3) * (y2 - y3));
  real6::Extended S31 = R((x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1));
  const real6::Extended R12 = R(real6::Sqrt(S12)), R23 = R(real6::Sqrt(S23)), R31 = R(real6::Sqrt(S31));
  if ((c.rmin[1] + c.rmin[2]) > R12) S12 = R((c.rmin[1] + c.rmin[2]) * (c.rmin[1] + c.rmin[2]));
  if ((c.rmin[2] + c.rmin[3]) > R23) S23 = R((c.rmin[2] + c.rmin[3]) * (c.rmin[2] + c.rmin[3]));
  if ((c.rmin[3] + c.rmin[1]) > R31) S31 = R((c.rmin[3] + c.rmin[1]) * (c.rmin[3] + c.rmin[1]));
  const real6::Extended C12 = R(S12 * R12), C23 = R(S23 * R23), C31 = R(S31 * R31);
  ax[1] = R(c.Gm[2] * (x2 - x1) / C12 + c.Gm[3] * (x3 - x1) / C31);
  ay[1] = R(c.Gm[2] * (y2 - y1) / C12 + c.Gm[3] * (y3 - y1) / C31);
  ax[2] = R(c.Gm[3] * (x3 - x2) / C23 + c.Gm[1] * (x1 - x2) / C12);
  ay[2] = R(c.Gm[3] * (y3 - y2) / C23 + c.Gm[1] * (y1 - y2) / C12);
  ax[3] = R(c.Gm[1] * (x1 - x3) / C31 + c.Gm[2] * (x2 - x3) / C23);
  ay[3] = R(c.Gm[1] * (y1 - y3) / C31 + c.Gm[2] * (y2 - y3) / C23);
}

void RefStep(const RefConstants& c, RefState& s) {
  real6::Extended ax[4], ay[4], K1x[4], K1y[4], K2x[4], K2y[4], K3x[4], K3y[4], px[4], py[4];
  RefAccelerations(c, s.x, s.y, ax, ay);
  for (int k = 1; k <= 3; ++k) {
    K1x[k] = R(ax[k] * c.dt);
    K1y[k] = R(ay[k] * c.dt);
    px[k] = R(s.x[k] + s.vx[k] * c.dt2 + K1x[k] * c.dt8);
    py[k] = R(s.y[k] + s.vy[k] * c.dt2 + K1y[k] * c.dt8);
  }
  RefAccelerations(c, px, py, ax, ay);
  for (int k = 1; k <= 3; ++k) {
    K2x[k] = R(ax[k] * c.dt);
    K2y[k] = R(ay[k] * c.dt);
    px[k] = R(s.x[k] + s.vx[k] * c.dt + K2x[k] * c.dt2);
    py[k] = R(s.y[k] + s.vy[k] * c.dt + K2y[k] * c.dt2);
  }
  RefAccelerations(c, px, py, ax, ay);
  real6::Extended dx[4], dy[4], dvx[4], dvy[4];
  for (int k = 1; k <= 3; ++k) {
    K3x[k] = R(ax[k] * c.dt);
    K3y[k] = R(ay[k] * c.dt);
    dx[k] = R(s.vx[k] * c.dt + (K1x[k] + K2x[k] * 2.0_ext) * c.dt6);
    dy[k] = R(s.vy[k] * c.dt + (K1y[k] + K2y[k] * 2.0_ext) * c.dt6);
    dvx[k] = R((K1x[k] + K2x[k] * 4.0_ext + K3x[k]) / 6.0_ext);
    dvy[k] = R((K1y[k] + K2y[k] * 4.0_ext + K3y[k]) / 6.0_ext);
  }
  s.t = R(s.t + c.dt);
  for (int k = 1; k <= 3; ++k) {
    s.x[k] = R(s.x[k] + dx[k]);
    s.y[k] = R(s.y[k] + dy[k]);
  }
  for (int k = 1; k <= 3; ++k) {
    s.vx[k] = R(s.vx[k] + dvx[k]);
    s.vy[k] = R(s.vy[k] + dvy[k]);
  }
}

// ---- Helpers on the program's own state ----

// Stop data := start data, run constants set, as a run starts.
void StartFromStartData() {
  ThreeBodyParameters& p = params;
  SetRunConstants();
  p.stopdata = {p.tstart, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3,
                p.vx1, p.vy1, p.vx2, p.vy2, p.vx3, p.vy3};
}

RefState RefFromStartData() {
  const ThreeBodyParameters& p = params;
  return {{0, p.x1, p.x2, p.x3}, {0, p.y1, p.y2, p.y3}, {0, p.vx1, p.vx2, p.vx3},
          {0, p.vy1, p.vy2, p.vy3}, p.tstart};
}

RefConstants RefConstantsOf() {
  const ThreeBodyParameters& p = params;
  return {{0, R(p.G * p.m1), R(p.G * p.m2), R(p.G * p.m3)},
          {0, p.rmin1, p.rmin2, p.rmin3},
          p.dt, R(p.dt / 2.0_ext), R(p.dt / 6.0_ext), R(p.dt / 8.0_ext)};
}

bool Same(real6::Extended a, Real6 b) { return SameBits(Real6(a), b); }

void ExpectSameAsReference(int steps) {
  StartFromStartData();
  const RefConstants c = RefConstantsOf();
  RefState r = RefFromStartData();
  const StopData& s = params.stopdata;
  for (int n = 1; n <= steps; ++n) {
    AdvanceStep();
    RefStep(c, r);
    const bool same = Same(r.t, s.t) && Same(r.x[1], s.x1) && Same(r.y[1], s.y1) &&
                      Same(r.x[2], s.x2) && Same(r.y[2], s.y2) && Same(r.x[3], s.x3) &&
                      Same(r.y[3], s.y3) && Same(r.vx[1], s.vx1) && Same(r.vy[1], s.vy1) &&
                      Same(r.vx[2], s.vx2) && Same(r.vy[2], s.vy2) && Same(r.vx[3], s.vx3) &&
                      Same(r.vy[3], s.vy3);
    ASSERT_TRUE(same) << "step " << n;
  }
}

class DynamicsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaults(); }
};

TEST_F(DynamicsTest, DefaultsStepBitForBitAsTheEquations) { ExpectSameAsReference(2000); }

TEST_F(DynamicsTest, CloseApproachesAndAMassiveThirdBodyBitForBit) {
  // Body 3 with mass passes through the softened zone of body 1 and then of body 2.
  params.m3 = 0.3_ext;
  params.x3 = -0.45_ext;
  params.y3 = 0.3_ext;
  params.vx3 = 2.0_ext;
  params.vy3 = -6.0_ext;
  params.rmin3 = 0.1_ext;
  params.dt = 0.0007_ext;
  ExpectSameAsReference(3000);
}

// A massless puller's terms add exactly zero, in double as in extended precision: any body or pair
// of bodies massless, close passes through the softened zones, still bit for bit.
TEST_F(DynamicsTest, MasslessBodiesInAnyPlaceBitForBit) {
  struct Case {
    real6::Extended m1, m2, m3;
  };
  for (const Case& c : {Case{0.0_ext, 1.0_ext, 0.4_ext}, Case{1.0_ext, 0.0_ext, 0.4_ext}, Case{0.0_ext, 0.0_ext, 0.7_ext},
                        Case{0.0_ext, 1.0_ext, 0.0_ext}, Case{0.0_ext, 0.0_ext, 0.0_ext}, Case{1.0_ext, 1.0_ext, 0.0_ext}}) {
    SetDefaults();
    params.m1 = c.m1;
    params.m2 = c.m2;
    params.m3 = c.m3;
    params.x3 = -0.45_ext;
    params.y3 = 0.3_ext;
    params.vx3 = 2.0_ext;
    params.vy3 = -6.0_ext;
    params.rmin3 = 0.1_ext;
    params.dt = 0.0007_ext;
    SCOPED_TRACE(::testing::Message() << c.m1 << " " << c.m2 << " " << c.m3);
    ExpectSameAsReference(1500);
  }
}

TEST_F(DynamicsTest, MasslessBodyThreeLeavesATwoBodySystem) {
  StartFromStartData();
  for (int n = 0; n < 500; ++n) AdvanceStep();
  const StopData alone = params.stopdata;
  // Body 3 elsewhere, even inside the softened zones of the others: bodies 1 and 2 do not notice.
  SetDefaults();
  params.x3 = 0.47_ext;
  params.y3 = 0.02_ext;
  params.vx3 = -3.0_ext;
  StartFromStartData();
  for (int n = 0; n < 500; ++n) AdvanceStep();
  const StopData& s = params.stopdata;
  for (const auto& [a, b] : {std::pair{alone.x1, s.x1}, {alone.y1, s.y1}, {alone.x2, s.x2},
                             {alone.y2, s.y2}, {alone.vx1, s.vx1}, {alone.vy1, s.vy1},
                             {alone.vx2, s.vx2}, {alone.vy2, s.vy2}})
    EXPECT_TRUE(SameBits(a, b));
  EXPECT_FALSE(SameBits(alone.x3, s.x3));
}

TEST_F(DynamicsTest, SofteningHoldsThePullInsideTheSumOfMinimumDistances) {
  SetRunConstants();
  const real6::Extended Gm2 = params.Gm2;
  struct Case {
    real6::Extended rmin, distance, pull;
  };
  // Default rmin 0.05 each: inside 0.1 the pull is G m / 0.1^2; rmin 0 is pure Newton.
  for (const Case& c : {Case{0.05_ext, 0.04_ext, Gm2 / 0.01_ext}, Case{0.05_ext, 0.2_ext, Gm2 / 0.04_ext},
                       Case{0.0_ext, 0.04_ext, Gm2 / 0.0016_ext}, Case{0.0_ext, 1e-6_ext, Gm2 / 1e-12_ext}}) {
    params.rmin1 = params.rmin2 = params.rmin3 = c.rmin;
    Accelerations(0.0_ext, 0.0_ext, c.distance, 0.0_ext, 5.0_ext, 5.0_ext);
    EXPECT_NEAR_EXT(params.ax1 / c.pull, 1.0_ext, 1e-10) << c.rmin << " " << c.distance;
    EXPECT_EQ(params.ay1, 0.0_ext);
    EXPECT_NEAR_EXT(-params.ax2 / (c.pull * params.Gm1 / Gm2), 1.0_ext, 1e-10);
  }
}

TEST_F(DynamicsTest, DefaultPairKeepsItsSeparationWithPeriodRootHalf) {
  StartFromStartData();
  const StopData& s = params.stopdata;
  real6::Extended period = 0, maxSeparationError = 0, maxBody3Error = 0;
  real6::Extended lastY1 = s.y1, lastT = s.t;
  for (int n = 0; n < 1000; ++n) {
    AdvanceStep();
    maxSeparationError = std::max(maxSeparationError, real6::Abs(real6::Hypot(s.x1 - s.x2, s.y1 - s.y2) - 1.0_ext));
    maxBody3Error = std::max(maxBody3Error, real6::Abs(real6::Hypot(s.x3 - s.x1, s.y3 - s.y1) - 0.2_ext));
    // Body 1 starts on the x axis moving up: the upward crossing after half a turn ends a period.
    if (period == 0 && s.t > 0.5_ext && lastY1 < 0 && s.y1 >= 0)
      period = lastT + (s.t - lastT) * (-lastY1) / (s.y1 - lastY1);
    lastY1 = s.y1;
    lastT = s.t;
  }
  EXPECT_LT(maxSeparationError, 1e-6_ext);
  EXPECT_LT(maxBody3Error, 0.01_ext);  // body 2 perturbs the circle a little
  EXPECT_NEAR_EXT(period, real6::Sqrt(0.5_ext), 1e-6_ext);
}

TEST_F(DynamicsTest, ZeroStepMovesNothing) {
  params.dt = 0.0_ext;
  StartFromStartData();
  const StopData start = params.stopdata;
  for (int n = 0; n < 10; ++n) AdvanceStep();
  for (const Real6 d : {params.dx1, params.dy1, params.dx2, params.dy2, params.dx3, params.dy3,
                        params.dvx1, params.dvy1, params.dvx2, params.dvy2, params.dvx3, params.dvy3})
    EXPECT_EQ(d, 0.0_ext);
  const StopData& s = params.stopdata;
  EXPECT_TRUE(SameBits(s.x1, start.x1) && SameBits(s.vy1, start.vy1) && SameBits(s.x3, start.x3) &&
              SameBits(s.vy3, start.vy3) && SameBits(s.t, start.t));
  EXPECT_EQ(LastStepFault(), StepFault::None);
}

TEST_F(DynamicsTest, RelativeFrameOfTheDefaults) {
  const ThreeBodyParameters& p = params;
  Real6 xrel, yrel, r12;
  ToRelativeFrame(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, xrel, yrel, r12);
  EXPECT_EQ(r12, 1.0_ext);
  EXPECT_TRUE(SameBits(xrel, Real6(-0.7_ext)));
  EXPECT_EQ(yrel, 0.0_ext);
}

TEST_F(DynamicsTest, RelativeFrameTurnsAndDoesNotMirror) {
  params.xr1 = -0.5_ext;
  struct Case {
    real6::Extended x1, y1, x2, y2, x3, y3, xrel, yrel, r12;
  };
  for (const Case& c : {
           Case{-0.5_ext, 0, 0.5_ext, 0, -0.25_ext, 0, -0.25_ext, 0, 1},  // x2 > x1: xr1 + (x3 - x1)
           Case{0.5_ext, 0, -0.5_ext, 0, 0.75_ext, 0, -0.75_ext, 0, 1},   // x2 < x1: half a turn, xr1 - (x3 - x1)
           Case{0, 0, 1, 0, 0, 1, -0.5_ext, 1, 1},               // left of the direction 1 -> 2
           Case{0, 0, 0, 2, -1, 0, -0.5_ext, 1, 2},              // the same after a quarter turn
           Case{0, 0, 0, 2, 1, 0, -0.5_ext, -1, 2},              // right of it
       }) {
    Real6 xrel, yrel, r12;
    ToRelativeFrame(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, xrel, yrel, r12);
    EXPECT_EQ(static_cast<real6::Extended>(xrel), c.xrel) << c.x1 << " " << c.x2 << " " << c.y3;
    EXPECT_EQ(static_cast<real6::Extended>(yrel), c.yrel) << c.x1 << " " << c.x2 << " " << c.y3;
    EXPECT_EQ(static_cast<real6::Extended>(r12), c.r12);
  }
}

TEST_F(DynamicsTest, CoincidingBodiesAndOverflowAreFaults) {
  params.x3 = params.x2;  // body 3 on body 2: a zero denominator even with softening
  StartFromStartData();
  AdvanceStep();
  EXPECT_EQ(LastStepFault(), StepFault::Collision);

  SetDefaults();
  params.m1 = 1e37_ext;  // G m1 lies beyond the range of Real6
  StartFromStartData();
  AdvanceStep();
  EXPECT_EQ(LastStepFault(), StepFault::Overflow);

  // A denominator beyond the range (bodies 6e12 apart, massless or not) is a fault although the
  // pulls would merely vanish and the stop data stay finite.
  for (const real6::Extended mass : {1.0_ext, 0.0_ext}) {
    SetDefaults();
    params.m1 = params.m2 = mass;
    params.x2 = 6e12_ext;
    StartFromStartData();
    EXPECT_EQ(AdvanceStepOrKeep(), StepFault::Overflow) << mass;
    EXPECT_TRUE(SameBits(params.stopdata.x2, params.x2));
    EXPECT_EQ(params.stopdata.t, 0.0_ext);
  }
  SetDefaults();
  params.x2 = 5e12_ext;  // C12 = 1.25e38, still within
  StartFromStartData();
  EXPECT_EQ(AdvanceStepOrKeep(), StepFault::None);

  SetDefaults();
  params.m1 = 0.0_ext;
  params.x3 = params.x1;  // a massless pair at one point is a collision too
  params.y3 = params.y1;
  StartFromStartData();
  AdvanceStep();
  EXPECT_EQ(LastStepFault(), StepFault::Collision);

  SetDefaults();
  StartFromStartData();
  AdvanceStep();
  EXPECT_EQ(LastStepFault(), StepFault::None);
}

TEST_F(DynamicsTest, RunConstantsFollowTheEditedData) {
  params.m2 = 2.0_ext;
  params.dt = 0.004_ext;
  SetRunConstants();
  EXPECT_TRUE(SameBits(params.Gm2, Real6(params.G * 2.0_ext)));
  EXPECT_TRUE(SameBits(params.dt2, Real6(params.dt / 2.0_ext)));
  EXPECT_TRUE(SameBits(params.dt6, Real6(params.dt / 6.0_ext)));
  EXPECT_TRUE(SameBits(params.dt8, Real6(params.dt / 8.0_ext)));
}

}  // namespace
}  // namespace threebody::test
