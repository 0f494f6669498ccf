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

namespace nbody {
namespace {

struct Vec {
  long double x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
long double Length(Vec a) { return std::hypot(a.x, a.y); }
long double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

Vec Pos(int i) { return {params.state[4 * i - 3], params.state[4 * i - 2]}; }
Vec Vel(int i) { return {params.state[4 * i - 1], params.state[4 * i]}; }

Vec CentreOfMass() {
  long double M = 0, X = 0, Y = 0;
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
void RunUntil(long double until, Check check) {
  while (params.t <= until - params.dt / 10) {
    RungeKuttaStep();
    ASSERT_EQ(LastStepFault(), StepFault::None) << "t = " << static_cast<long double>(params.t);
    check();
  }
}
void RunUntil(long double until) {
  RunUntil(until, [] {});
}

// Specific orbital energy of body i about body 1 (of mass m[1]).
long double EnergyAboutBody1(int i) {
  const Vec r = Pos(i) - Pos(1), v = Vel(i) - Vel(1);
  return (v.x * v.x + v.y * v.y) / 2 - params.G * (params.m[1] + params.m[i]) / Length(r);
}

TEST(NBodyExamples, SolarSystemCentreOfMassRests) {
  Load("solsys.vbn");
  const Vec start = CentreOfMass();
  long double drift = 0;
  RunUntil(100, [&] { drift = std::max(drift, Length(CentreOfMass() - start)); });
  EXPECT_LT(drift, 1e-6L);
  EXPECT_LT(Length(start), 1e-9L);
}

TEST(NBodyExamples, FigureEightReturnsAfterOnePeriod) {
  Load("ottetal.vbn");  // G m = 1: the published period in years
  RunUntil(6.32591398L);
  for (int i = 1; i <= 3; ++i)
    EXPECT_LT(Length(Pos(i) - Vec{params.x[i], params.y[i]}), 0.01L) << i;
}

TEST(NBodyExamples, MoonStaysWithTheEarthAndLeavesWithALargeRmin) {
  const long double d0 = 384400.0L / 149597870.7L;
  Load("sjm.vbn");
  long double nearest = 1, farthest = 0;
  RunUntil(params.tstop, [&] {
    const long double d = Length(Pos(3) - Pos(2));
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
  });
  EXPECT_GT(nearest, 0.9L * d0);
  EXPECT_LT(farthest, 1.1L * d0);
  EXPECT_LT(EnergyAboutBody1(3) - EnergyAboutBody1(2), 0) << "relative energy, as a check";

  // The guide's warning: with rmin 0.01 the pull inside 0.02 AU is held down and the Moon goes.
  Load("sjm.vbn");
  params.rmin[2] = params.rmin[3] = 0.01L;
  RunUntil(0.25L);
  EXPECT_GT(Length(Pos(3) - Pos(2)), 0.01L);
}

TEST(NBodyExamples, KeplerOrbitSweepsEqualAreasAndKeepsItsShape) {
  Load("kepler.vbn");
  const long double h0 = Cross(Pos(2) - Pos(1), Vel(2) - Vel(1));
  long double worst = 0, farthest = 0;
  RunUntil(params.tstop, [&] {
    worst = std::max(worst, std::fabs(Cross(Pos(2) - Pos(1), Vel(2) - Vel(1)) / h0 - 1));
    farthest = std::max(farthest, Length(Pos(2) - Pos(1)));
  });
  EXPECT_LT(worst, 1e-6L);                        // the second law
  EXPECT_NEAR(farthest, 1.6L, 1e-3L);             // aphelion a (1 + e)
  EXPECT_LT(Length(Pos(2) - Vec{0.4L, 0}), 1e-2L);  // back at perihelion after a year
}

TEST(NBodyExamples, PassesAreBoundParabolicAndHyperbolic) {
  Load("baner.vbn");
  const long double scale = params.G;  // G M / r at the start point
  const long double e0[] = {EnergyAboutBody1(2), EnergyAboutBody1(3), EnergyAboutBody1(4),
                            EnergyAboutBody1(5)};
  EXPECT_NEAR(e0[0], -scale / 2, 1e-9L * scale);  // circle: -GM / 2r
  EXPECT_LT(e0[1], -0.1L * scale);
  EXPECT_NEAR(e0[2], 0, 1e-9L * scale);
  EXPECT_GT(e0[3], 0.1L * scale);
  long double circle = 0;
  RunUntil(params.tstop, [&] { circle = std::max(circle, std::fabs(Length(Pos(2)) - 1)); });
  EXPECT_LT(circle, 1e-6L);
  for (int i = 2; i <= 5; ++i) EXPECT_NEAR(EnergyAboutBody1(i), e0[i - 2], 1e-6L * scale) << i;
  EXPECT_GT(Length(Pos(5)), Length(Pos(4)));  // the hyperbola outruns the parabola
}

TEST(NBodyExamples, ProbeGainsEnergyPassingJupiter) {
  Load("slynge.vbn");
  const long double before = EnergyAboutBody1(3);
  long double nearest = 10;
  RunUntil(params.tstop, [&] { nearest = std::min(nearest, Length(Pos(3) - Pos(2))); });
  EXPECT_LT(nearest, 0.05L);
  EXPECT_GT(nearest, params.rmin[2] + params.rmin[3]);  // the pull is never held down
  // An ellipse out to 7 AU (a = 4) becomes one of a > 8 AU: the assist more than halves -E.
  EXPECT_LT(before, 0);
  EXPECT_GT(EnergyAboutBody1(3), before / 2);
}

TEST(NBodyExamples, TrojansStayNearL4AndL5ForFiftyJupiterOrbits) {
  Load("trojan.vbn");
  const long double jupiterYear = 11.862L;
  long double worstAngle = 0, worstDistance = 0;
  RunUntil(50 * jupiterYear, [&] {
    const Vec j = Pos(2) - Pos(1);
    for (int i = 3; i <= 6; ++i) {
      const Vec r = Pos(i) - Pos(1);
      const long double ahead = std::atan2(Cross(j, r), j.x * r.x + j.y * r.y);
      const long double want = (i <= 4 ? 1 : -1) * std::numbers::pi_v<long double> / 3;
      worstAngle = std::max(worstAngle, std::fabs(ahead - want));
      worstDistance = std::max(worstDistance, std::fabs(Length(r) / Length(j) - 1));
    }
  });
  EXPECT_LT(worstAngle, 0.5L);  // radians about the point, tadpoles included
  EXPECT_LT(worstDistance, 0.1L);
}

TEST(NBodyExamples, CircumbinaryPlanetHasThePublishedPeriod) {
  Load("kepler16.vbn");
  // Times at which the planet crosses the positive x axis about the centre of mass.
  std::vector<long double> crossings;
  Vec last = Pos(3) - CentreOfMass();
  RunUntil(params.tstop, [&] {
    const Vec now = Pos(3) - CentreOfMass();
    if (last.y < 0 && now.y >= 0 && now.x > 0)
      crossings.push_back(params.t - params.dt * now.y / (now.y - last.y));
    last = now;
  });
  ASSERT_GE(crossings.size(), 2u);
  const long double days = (crossings[1] - crossings[0]) * 365.25L;
  EXPECT_NEAR(days, 228.776L, 0.01L * 228.776L);
}

}  // namespace
}  // namespace nbody
