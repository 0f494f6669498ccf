// What each vomber3 example claims, checked on its own numbers with the program's step: the
// mended Sun-Earth-Moon set, the figure-eight, Burrau's problem, the Lagrange triangle and the
// body at L4 in the turning frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "threebody/data_files.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace threebody {
namespace {

struct Vec {
  real6::Extended x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
real6::Extended Length(Vec a) { return real6::Hypot(a.x, a.y); }

// Returns a reference to the live state, so P1() to V3() read the values at the moment of the
// call. A Vec taken from them is a copy, which is why the start[] arrays below still hold the
// opening places after a run.
const StopData& S() { return params.stopdata; }
Vec P1() { return {S().x1, S().y1}; }
Vec P2() { return {S().x2, S().y2}; }
Vec P3() { return {S().x3, S().y3}; }
Vec V1() { return {S().vx1, S().vy1}; }
Vec V2() { return {S().vx2, S().vy2}; }
Vec V3() { return {S().vx3, S().vy3}; }

// Mean of three vectors weighted by the masses. Given positions it is the centre of mass. The
// masses must not add up to zero.
Vec Weighted(Vec a, Vec b, Vec c) {
  const real6::Extended m1 = params.m1, m2 = params.m2, m3 = params.m3, M = m1 + m2 + m3;
  return {(m1 * a.x + m2 * b.x + m3 * c.x) / M, (m1 * a.y + m2 * b.y + m3 * c.y) / M};
}

// ASSERT_TRUE ends only this function, not the calling test, so after a failed load the test's
// later expectations run too.
void Load(const std::string& name) {
  SetDefaults();
  params.filnavn = name;
  ASSERT_TRUE(LoadDataFile()) << name;
  // Comes after the load, so that it works from the file's values and not the defaults.
  SetRunConstants();
  auto& s = params.stopdata;
  // The steps advance stopdata, not the start fields, so time, places and speeds are copied over
  // by hand before the first step.
  s.t = params.tstart;
  s.x1 = params.x1, s.y1 = params.y1, s.x2 = params.x2, s.y2 = params.y2;
  s.x3 = params.x3, s.y3 = params.y3;
  s.vx1 = params.vx1, s.vy1 = params.vy1, s.vx2 = params.vx2, s.vy2 = params.vy2;
  s.vx3 = params.vx3, s.vy3 = params.vy3;
}

template <typename Check>
void RunUntil(real6::Extended until, Check check) {
  // The slack of dt / 10 keeps rounding in the summed time from adding a step: with dt 0.01 and
  // until 1, a time of 0.9999999 is past 0.999 and stops. When until is no multiple of dt, the
  // last step can end up to 0.9 dt beyond it.
  while (S().t <= until - params.dt / 10) {
    // A fault leaves the loop at once, and check is not called for that step.
    ASSERT_EQ(AdvanceStepOrKeep(), StepFault::None) << "t = " << static_cast<real6::Extended>(S().t);
    check();
  }
}
void RunUntil(real6::Extended until) {
  RunUntil(until, [] {});
}

// The pair potential of the force as built: -G m m / r outside the rmin sum s, and inside it
// the potential of the pull held at G m m / s^2.
real6::Extended Potential(real6::Extended mm, real6::Extended r, real6::Extended s) {
  const real6::Extended G = params.G;
  // Both branches give -G mm / s at r = s, so the energy does not jump there. With G mm = 1, s =
  // 0.5 and r = 0.25 the inner one gives -2 - 1 = -3, where the plain law would give -4. With s =
  // 0 the first branch is taken, so nothing is divided by s.
  return r >= s ? -G * mm / r : -G * mm / s + G * mm * (r - s) / (s * s);
}

// Counts each pair once, with the sum of its two rmin values as the limit, to match the force law.
real6::Extended Energy() {
  auto kinetic = [](real6::Extended m, Vec v) { return m * (v.x * v.x + v.y * v.y) / 2; };
  return kinetic(params.m1, V1()) + kinetic(params.m2, V2()) + kinetic(params.m3, V3()) +
         Potential(params.m1 * params.m2, Length(P1() - P2()), params.rmin1 + params.rmin2) +
         Potential(params.m2 * params.m3, Length(P2() - P3()), params.rmin2 + params.rmin3) +
         Potential(params.m3 * params.m1, Length(P3() - P1()), params.rmin3 + params.rmin1);
}

TEST(ThreeBodyExamples, EarthMoonBarycentreKeepsOneAstronomicalUnitFromTheSun) {
  Load("maane.vb3");
  const real6::Extended m2 = params.m2, m3 = params.m3;
  auto barycentre = [&] {
    return Vec{(m2 * S().x2 + m3 * S().x3) / (m2 + m3), (m2 * S().y2 + m3 * S().y3) / (m2 + m3)};
  };
  const Vec centre = Weighted(P1(), P2(), P3());
  real6::Extended worst = 0, centreDrift = 0, moonFarthest = 0;
  RunUntil(1, [&] {
    // Measured from body 1 where it stands now, since that body moves too.
    worst = std::max(worst, real6::Abs(Length(barycentre() - P1()) - 1));
    centreDrift = std::max(centreDrift, Length(Weighted(P1(), P2(), P3()) - centre));
    moonFarthest = std::max(moonFarthest, Length(P3() - P2()));
  });
  EXPECT_LT(worst, 1e-4_ext);  // 0.01 % of 1 AU
  EXPECT_LT(centreDrift, 1e-9_ext);
  EXPECT_LT(moonFarthest, 0.003_ext);
}

TEST(ThreeBodyExamples, FigureEightReturnsAfterOnePeriod) {
  Load("ottetal.vb3");
  // At fixed lengths, times go as 1 / sqrt(G m). Dividing by 2 pi turns the period for G m = 1
  // into the one for G m = 4 pi^2, about 1.0068.
  const real6::Extended period = 6.32591398_ext / (2 * 3.14159265358979323846_ext);
  const Vec start[] = {P1(), P2(), P3()};
  RunUntil(period);
  const Vec now[] = {P1(), P2(), P3()};
  for (int k = 0; k < 3; ++k) EXPECT_LT(Length(now[k] - start[k]), 0.01_ext) << k + 1;
  // A third of a period on, each body stands where another one started: a choreography.
  Load("ottetal.vb3");
  // The second load has put the time back to tstart, so this runs a third of a period from the
  // start, not on from the full one.
  RunUntil(period / 3);
  for (const Vec body : {P1(), P2(), P3()}) {
    real6::Extended nearest = 1;
    for (const Vec place : start) nearest = std::min(nearest, Length(body - place));
    EXPECT_LT(nearest, 0.01_ext);
  }
  // Without this, bodies that never moved would pass the check above, each at distance 0 from its
  // own start.
  EXPECT_GT(Length(P1() - start[0]), 0.5_ext);
}

TEST(ThreeBodyExamples, PythagoreanProblemEjectsTheLightestBody) {
  Load("pythagor.vb3");
  const real6::Extended e0 = Energy();
  EXPECT_NEAR_EXT(e0, -params.G * 769 / 60, 1e-9_ext * params.G);  // 3*4/5 + 4*5/3 + 3*5/4
  RunUntil(params.tstop);
  EXPECT_NEAR_EXT(Energy(), e0, 0.02_ext * real6::Abs(e0));
  // Szebehely and Peters: 4 and 5 end as a close binary, 3 leaves.
  const Vec v = V2() - V3();
  const real6::Extended r = Length(P2() - P3());
  // Energy of the relative motion per unit of reduced mass; 9 is the sum of the masses 4 and 5.
  // Below zero the two cannot part.
  const real6::Extended pair = (v.x * v.x + v.y * v.y) / 2 - params.G * 9 / r;
  EXPECT_LT(pair, 0) << "bodies 2 and 3 (masses 4 and 5) bound";
  EXPECT_GT(Length(P1() - Weighted(P1(), P2(), P3())), 20);
}

TEST(ThreeBodyExamples, LagrangeTriangleTurnsRigidlyForAPeriod) {
  Load("trekant.vb3");
  const real6::Extended period = 1 / real6::Sqrt(3.0_ext);  // 2 pi / sqrt(G 3)
  const Vec start[] = {P1(), P2(), P3()};
  real6::Extended worstSide = 0;
  RunUntil(period, [&] {
    for (const real6::Extended side :
         {Length(P1() - P2()), Length(P2() - P3()), Length(P3() - P1())})
      worstSide = std::max(worstSide, real6::Abs(side - 1));
  });
  EXPECT_LT(worstSide, 1e-6_ext);
  const Vec now[] = {P1(), P2(), P3()};
  // The sides alone say nothing about how fast the triangle turns; coming back to the start places
  // does.
  for (int k = 0; k < 3; ++k) EXPECT_LT(Length(now[k] - start[k]), 1e-3_ext) << k + 1;
}

TEST(ThreeBodyExamples, BodyAtL4StandsStillInTheTurningFrame) {
  Load("lagrange.vb3");
  // The tip of an equilateral triangle of side 1 whose base starts at body 1, at xr1 on the
  // turning x axis.
  const Vec l4{params.xr1 + 0.5_ext, real6::Sqrt(3.0_ext) / 2};
  real6::Extended farthest = 0;
  RunUntil(params.tstop, [&] {
    Real6 xrel, yrel, r12;
    ToRelativeFrame(S().x1, S().y1, S().x2, S().y2, S().x3, S().y3, xrel, yrel, r12);
    // Takes the largest distance over every step, so a body that wanders off and comes back still
    // fails.
    farthest = std::max(farthest, Length(Vec{xrel, yrel} - l4));
  });
  EXPECT_LT(farthest, 0.01_ext);
}

}  // namespace
}  // namespace threebody
