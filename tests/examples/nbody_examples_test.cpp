// What each vombern example claims, checked on its own numbers with the program's step: a wrong
// number in a file (a speed, a mass, a barycentre left out, an rmin too large) fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "nbody/data_files.h"
#include "nbody/dynamics.h"
#include "nbody/parameters.h"
#include "nbody/simulation.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace nbody {
namespace {

struct Vec {
  real6::Extended x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
real6::Extended Length(Vec a) { return real6::Hypot(a.x, a.y); }
real6::Extended Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

Vec Pos(int i) { return {params.state[4 * i - 3], params.state[4 * i - 2]}; }
Vec Vel(int i) { return {params.state[4 * i - 1], params.state[4 * i]}; }

Vec CentreOfMass() {
  real6::Extended M = 0, X = 0, Y = 0;
  for (int i = 1; i <= params.N; ++i) {
    M += params.m[i];
    X += params.m[i] * Pos(i).x;
    Y += params.m[i] * Pos(i).y;
  }
  return {X / M, Y / M};
}

// The file loaded and the run state at its start, as a run sets it up.
void Load(const std::string& name) {
  SetDefaults();
  params.filnavn = name;
  ASSERT_TRUE(LoadDataFile()) << name;
  CopyStartData();
}

// Steps until the time reaches `until` (at most), calling check after every step.
template <typename Check>
void RunUntil(real6::Extended until, Check check) {
  while (params.t <= until - params.dt / 10) {
    RungeKuttaStep();
    ASSERT_EQ(LastStepFault(), StepFault::None) << "t = " << static_cast<real6::Extended>(params.t);
    check();
  }
}
void RunUntil(real6::Extended until) {
  RunUntil(until, [] {});
}

// Specific orbital energy of body i about body 1 (of mass m[1]).
real6::Extended EnergyAboutBody1(int i) {
  const Vec r = Pos(i) - Pos(1), v = Vel(i) - Vel(1);
  return (v.x * v.x + v.y * v.y) / 2 - params.G * (params.m[1] + params.m[i]) / Length(r);
}

TEST(NBodyExamples, SolarSystemCentreOfMassRests) {
  Load("solsys.vbn");
  const Vec start = CentreOfMass();
  real6::Extended drift = 0;
  RunUntil(100, [&] { drift = std::max(drift, Length(CentreOfMass() - start)); });
  EXPECT_LT(drift, 1e-6_ext);
  EXPECT_LT(Length(start), 1e-9_ext);
}

TEST(NBodyExamples, FigureEightReturnsAfterOnePeriod) {
  Load("ottetal.vbn");  // G m = 1: the published period in years
  RunUntil(6.32591398_ext);
  for (int i = 1; i <= 3; ++i)
    EXPECT_LT(Length(Pos(i) - Vec{params.x[i], params.y[i]}), 0.01_ext) << i;
}

TEST(NBodyExamples, MoonStaysWithTheEarthAndLeavesWithALargeRmin) {
  const real6::Extended d0 = 384400.0_ext / 149597870.7_ext;
  Load("sjm.vbn");
  real6::Extended nearest = 1, farthest = 0;
  RunUntil(params.tstop, [&] {
    const real6::Extended d = Length(Pos(3) - Pos(2));
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
  });
  EXPECT_GT(nearest, 0.9_ext * d0);
  EXPECT_LT(farthest, 1.1_ext * d0);
  EXPECT_LT(EnergyAboutBody1(3) - EnergyAboutBody1(2), 0) << "relative energy, as a check";

  // The guide's warning: with rmin 0.01 the pull inside 0.02 AU is held down and the Moon goes.
  Load("sjm.vbn");
  params.rmin[2] = params.rmin[3] = 0.01_ext;
  RunUntil(0.25_ext);
  EXPECT_GT(Length(Pos(3) - Pos(2)), 0.01_ext);
}

TEST(NBodyExamples, KeplerOrbitSweepsEqualAreasAndKeepsItsShape) {
  Load("kepler.vbn");
  const real6::Extended h0 = Cross(Pos(2) - Pos(1), Vel(2) - Vel(1));
  real6::Extended worst = 0, farthest = 0;
  RunUntil(params.tstop, [&] {
    worst = std::max(worst, real6::Abs(Cross(Pos(2) - Pos(1), Vel(2) - Vel(1)) / h0 - 1));
    farthest = std::max(farthest, Length(Pos(2) - Pos(1)));
  });
  EXPECT_LT(worst, 1e-6_ext);                        // the second law
  EXPECT_NEAR_EXT(farthest, 1.6_ext, 1e-3_ext);             // aphelion a (1 + e)
  EXPECT_LT(Length(Pos(2) - Vec{0.4_ext, 0}), 1e-2_ext);  // back at perihelion after a year
}

TEST(NBodyExamples, PassesAreBoundParabolicAndHyperbolic) {
  Load("baner.vbn");
  const real6::Extended scale = params.G;  // G M / r at the start point
  const real6::Extended e0[] = {EnergyAboutBody1(2), EnergyAboutBody1(3), EnergyAboutBody1(4),
                            EnergyAboutBody1(5)};
  EXPECT_NEAR_EXT(e0[0], -scale / 2, 1e-9_ext * scale);  // circle: -GM / 2r
  EXPECT_LT(e0[1], -0.1_ext * scale);
  EXPECT_NEAR_EXT(e0[2], 0, 1e-9_ext * scale);
  EXPECT_GT(e0[3], 0.1_ext * scale);
  real6::Extended circle = 0;
  RunUntil(params.tstop, [&] { circle = std::max(circle, real6::Abs(Length(Pos(2)) - 1)); });
  EXPECT_LT(circle, 1e-6_ext);
  for (int i = 2; i <= 5; ++i) EXPECT_NEAR_EXT(EnergyAboutBody1(i), e0[i - 2], 1e-6_ext * scale) << i;
  EXPECT_GT(Length(Pos(5)), Length(Pos(4)));  // the hyperbola outruns the parabola
}

TEST(NBodyExamples, ProbeGainsEnergyPassingJupiter) {
  Load("slynge.vbn");
  const real6::Extended before = EnergyAboutBody1(3);
  real6::Extended nearest = 10;
  RunUntil(params.tstop, [&] { nearest = std::min(nearest, Length(Pos(3) - Pos(2))); });
  EXPECT_LT(nearest, 0.05_ext);
  EXPECT_GT(nearest, params.rmin[2] + params.rmin[3]);  // the pull is never held down
  // An ellipse out to 7 AU (a = 4) becomes one of a > 8 AU: the assist more than halves -E.
  EXPECT_LT(before, 0);
  EXPECT_GT(EnergyAboutBody1(3), before / 2);
}

TEST(NBodyExamples, TrojansStayNearL4AndL5ForFiftyJupiterOrbits) {
  Load("trojan.vbn");
  const real6::Extended jupiterYear = 11.862_ext;
  real6::Extended worstAngle = 0, worstDistance = 0;
  RunUntil(50 * jupiterYear, [&] {
    const Vec j = Pos(2) - Pos(1);
    for (int i = 3; i <= 6; ++i) {
      const Vec r = Pos(i) - Pos(1);
      const real6::Extended ahead =
          std::atan2(static_cast<double>(Cross(j, r)), static_cast<double>(j.x * r.x + j.y * r.y));
      const real6::Extended want = (i <= 4 ? 1 : -1) * 3.141592653589793238462643383279502884_ext / 3;
      worstAngle = std::max(worstAngle, real6::Abs(ahead - want));
      worstDistance = std::max(worstDistance, real6::Abs(Length(r) / Length(j) - 1));
    }
  });
  EXPECT_LT(worstAngle, 0.5_ext);  // radians about the point, tadpoles included
  EXPECT_LT(worstDistance, 0.1_ext);
}

TEST(NBodyExamples, CircumbinaryPlanetHasThePublishedPeriod) {
  Load("kepler16.vbn");
  // Times at which the planet crosses the positive x axis about the centre of mass.
  std::vector<real6::Extended> crossings;
  Vec last = Pos(3) - CentreOfMass();
  RunUntil(params.tstop, [&] {
    const Vec now = Pos(3) - CentreOfMass();
    if (last.y < 0 && now.y >= 0 && now.x > 0)
      crossings.push_back(params.t - params.dt * now.y / (now.y - last.y));
    last = now;
  });
  ASSERT_GE(crossings.size(), 2u);
  const real6::Extended days = (crossings[1] - crossings[0]) * 365.25_ext;
  EXPECT_NEAR_EXT(days, 228.776_ext, 0.01_ext * 228.776_ext);
}

}  // namespace
}  // namespace nbody
