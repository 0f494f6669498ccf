// The run's status beside the screens: the phases the host sees in order, the source cleared at
// the menu, and the energy whose change the status shows: its pair potential is the one whose
// gradient is the pull the dynamics compute, so that a softened close pass conserves it to the
// order of the integrator.
#include "nbody/run_status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nbody/dynamics.h"
#include "nbody/simulation.h"
#include "screen_fixture.h"

namespace nbody {
namespace {

using platform::RunPhase;

class RunStatusTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    test::ScreenTest::SetUp();
    params.N = 3;
    params.tstop = 0.5L;
    params.sinke = 1;  // every step presents, so every phase is seen
  }
  void KeyAtTheEnd() { host.Type("x", 1'000'000'000); }

  void ExpectPhasesOfARunWithAPause() {
    host.Type(" ", 9);  // the tenth step pauses
    host.Type("x");     // and the run goes on
    KeyAtTheEnd();
    RunToReturn(RunSimulation);
    EXPECT_EQ(host.PhasesSeen(), (std::vector{RunPhase::Running, RunPhase::Paused,
                                              RunPhase::Running, RunPhase::Finished}));
    EXPECT_EQ(host.StatusSource(), nullptr);
    EXPECT_EQ(host.LastStatus().t, params.t.AsDouble());
    EXPECT_EQ(LastRunEnd(), RunEnd::Finished);
  }
};

TEST_F(RunStatusTest, PhasesOfAPausedPictureRunInOrder) { ExpectPhasesOfARunWithAPause(); }

TEST_F(RunStatusTest, PhasesOfAPausedListingInOrder) {
  params.fgraf = 0;
  ExpectPhasesOfARunWithAPause();
}

TEST_F(RunStatusTest, BreakOffEndsTheRunWithoutAWaitingPhase) {
  host.Type("\x1b", 5);
  RunToReturn(RunSimulation);
  EXPECT_EQ(host.PhasesSeen(), std::vector{RunPhase::Running});
  EXPECT_EQ(LastRunEnd(), RunEnd::Broken);
  EXPECT_EQ(host.StatusSource(), nullptr);
}

TEST_F(RunStatusTest, FaultMessageWaitsAsStopped) {
  params.N = 2;
  params.m[1] = params.m[2] = 1e37L;  // a pull beyond the range of the real
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_EQ(host.PhasesSeen().back(), RunPhase::Stopped);
  EXPECT_EQ(LastRunEnd(), RunEnd::Overflow);
  EXPECT_EQ(host.LastStatus().t, 0.0);
}

TEST_F(RunStatusTest, RefusedFrameShowsTheStartTimeNotAnEarlierRunsStop) {
  params.xmin = -1e38L;
  params.xmax = 1e38L;
  params.tstart = 2.0L;
  params.t = 7.0L;  // an earlier run's stop
  host.Type("x");
  RunToReturn(RunSimulation);
  EXPECT_EQ(host.PhasesSeen(), std::vector{RunPhase::Stopped});
  EXPECT_EQ(host.LastStatus().t, 2.0);
  EXPECT_EQ(host.LastStatus().energyError, 0.0);
  EXPECT_EQ(LastRunEnd(), RunEnd::Bounds);
}

TEST_F(RunStatusTest, ZeroStartEnergyGivesTheAbsoluteChange) {
  // Two massless bodies: no energy at all, however they move.
  params.N = 2;
  params.m[1] = params.m[2] = 0.0L;
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_FALSE(host.LastStatus().energyRelative);
  EXPECT_EQ(host.LastStatus().energyError, 0.0);
}

TEST_F(RunStatusTest, OneMassAloneGivesTheMasslessBodiesOrbitEnergies) {
  // kepler.vbn's numbers: a massless planet at perihelion 0.4 of an orbit with e = 0.6 about a
  // Sun of mass 1, then a second massless body on a circle.
  params.N = 3;
  params.tstop = 1.0L;
  params.dt = 0.005L;
  params.m[1] = 1.0L;
  params.m[2] = params.m[3] = 0.0L;
  for (int i = 1; i <= 3; ++i) params.rmin[i] = 0.005L;
  params.x[1] = params.y[1] = params.vx[1] = params.vy[1] = 0.0L;
  params.x[2] = 0.4L, params.y[2] = 0.0L, params.vx[2] = 0.0L;
  params.vy[2] = std::sqrt(static_cast<long double>(params.G) * 1.6L / 0.4L);
  params.x[3] = -1.0L, params.y[3] = 0.0L, params.vx[3] = 0.0L;
  params.vy[3] = -std::sqrt(static_cast<long double>(params.G));
  struct Seen {
    double t, error;
  };
  std::vector<Seen> seen;
  host.SetFrameDueEvery(20);
  host.SetPresentObserver([&] {
    if (host.LastStatus().phase == RunPhase::Running) seen.push_back({host.LastStatus().t, host.LastStatus().energyError});
  });
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  const platform::RunStatus& last = host.LastStatus();
  EXPECT_TRUE(last.orbitEnergies);
  EXPECT_TRUE(last.energyRelative);
  // The step of 0.005 years loses a little at perihelion: small, but not nothing.
  EXPECT_GT(last.energyError, 1e-9);
  EXPECT_LT(last.energyError, 1e-2);
  ASSERT_GT(seen.size(), 3u);
  EXPECT_LT(seen.front().error, last.energyError);

  // Worked out by hand at the end: the deviations over the start's magnitudes.
  const long double G = params.G;
  auto eps = [&](long double x, long double y, long double vx, long double vy) {
    return (vx * vx + vy * vy) / 2 - G / std::sqrt(x * x + y * y);
  };
  long double scale = 0, error = 0;
  for (int i = 2; i <= 3; ++i) {
    const long double e0 = eps(params.x[i], params.y[i], params.vx[i], params.vy[i]);
    const long double e = eps(static_cast<long double>(params.state[4 * i - 3]) - params.state[1],
                              static_cast<long double>(params.state[4 * i - 2]) - params.state[2],
                              static_cast<long double>(params.state[4 * i - 1]) - params.state[3],
                              static_cast<long double>(params.state[4 * i]) - params.state[4]);
    scale += std::fabs(e0);
    error += std::fabs(e - e0);
  }
  EXPECT_NEAR(last.energyError, static_cast<double>(error / scale), 1e-12);
  host.SetPresentObserver(nullptr);
}

TEST_F(RunStatusTest, TwoMassesOrNoneKeepTheSystemsEnergy) {
  struct Case {
    long double m1, m2, m3;
    bool orbits;
  };
  const Case cases[] = {{1, 0, 0, true}, {0, 0, 1, true}, {1, 1e-3L, 0, false}, {0, 0, 0, false}, {1, 1, 1, false}};
  for (const Case& c : cases) {
    params.N = 3;
    params.tstop = 0.05L;
    params.m[1] = c.m1, params.m[2] = c.m2, params.m[3] = c.m3;
    KeyAtTheEnd();
    RunToReturn(RunSimulation);
    EXPECT_EQ(host.LastStatus().orbitEnergies, c.orbits) << c.m1 << " " << c.m2 << " " << c.m3;
  }
}

// ---- The energy against the dynamics -----------------------------------------------------------

// Three bodies: 1 and 2 closer than the sum of their minimum distances, 3 far out.
void SoftenedTriple() {
  params.N = 3;
  params.m[1] = 1.0L;
  params.m[2] = 0.5L;
  params.m[3] = 0.25L;
  for (int i = 1; i <= 3; ++i) params.rmin[i] = 0.1L;
  params.state[1] = 0.0L, params.state[2] = 0.0L;
  params.state[5] = 0.12L, params.state[6] = 0.05L;  // r = 0.13 < 0.2
  params.state[9] = 1.3L, params.state[10] = -0.7L;
}

TEST_F(RunStatusTest, PotentialGradientIsThePullTheDynamicsCompute) {
  SoftenedTriple();
  Derivatives();
  const long double h = 1e-6L;
  for (int i = 1; i <= 3; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      Real6& coordinate = params.state[4 * i - 3 + axis];
      const Real6 at = coordinate;
      coordinate = at + h;
      const long double up = RunStateEnergy();
      coordinate = at - h;
      const long double down = RunStateEnergy();
      coordinate = at;
      const long double force = -(up - down) / (2 * h);
      const long double pull = (axis == 0 ? params.ax[i] : params.ay[i]) * params.m[i];
      EXPECT_NEAR(force, pull, 1e-6L * std::fabs(pull)) << "body " << i << " axis " << axis;
    }
  }
}

TEST_F(RunStatusTest, MasslessBodiesAddNothing) {
  SoftenedTriple();
  const long double withThree = RunStateEnergy();
  params.m[3] = 0.0L;
  const long double without = RunStateEnergy();
  params.N = 2;
  params.state[9] = 0.01L;  // wherever it is
  EXPECT_NE(withThree, without);
  EXPECT_EQ(RunStateEnergy(), without);
}

// Two equal bodies 0.5 apart with a softening sum s of 1, moving apart at right angles with
// relative speed v; over tstop, the largest relative energy error and the range of their
// distance.
struct Orbit {
  long double error = 0, closest = 1e9L, farthest = 0;
};
Orbit SoftenedOrbit(long double v, long double dt, long double tstop) {
  NBodyParameters& p = params;
  p.N = 2;
  p.m[1] = p.m[2] = 1.0L;
  p.rmin[1] = p.rmin[2] = 0.5L;
  p.x[1] = -0.25L, p.y[1] = 0.0L, p.vx[1] = 0.0L, p.vy[1] = -v / 2;
  p.x[2] = 0.25L, p.y[2] = 0.0L, p.vx[2] = 0.0L, p.vy[2] = v / 2;
  const long double e0 = StartDataEnergy();
  for (int i = 1; i <= 2; ++i) {
    p.state[4 * i - 3] = p.x[i];
    p.state[4 * i - 2] = p.y[i];
    p.state[4 * i - 1] = p.vx[i];
    p.state[4 * i] = p.vy[i];
  }
  p.t = 0.0L;
  p.dt = dt;
  p.dt2 = p.dt / 2.0L;
  p.dt6 = p.dt / 6.0L;
  Orbit orbit;
  while (p.t <= tstop) {
    RungeKuttaStep();
    const long double r = std::hypot(p.state[1] - p.state[5], p.state[2] - p.state[6]);
    orbit.closest = std::min(orbit.closest, r);
    orbit.farthest = std::max(orbit.farthest, r);
    orbit.error = std::max(orbit.error, std::fabs(RunStateEnergy() - e0) / std::fabs(e0));
  }
  return orbit;
}

TEST_F(RunStatusTest, OrbitInsideTheSofteningConservesEnergyToFourthOrder) {
  // Inside s the pull has a constant size: a smooth force, so the Runge-Kutta error of the
  // energy shrinks at least sixteenfold for half the step. A potential not linear in r there
  // would change as r swings between its bounds.
  const Orbit coarse = SoftenedOrbit(3.0L, 1.0L / 250, 2.0L);
  const Orbit fine = SoftenedOrbit(3.0L, 1.0L / 500, 2.0L);
  EXPECT_LT(coarse.farthest, 1.0L);
  EXPECT_LT(coarse.closest, 0.25L);
  EXPECT_GT(coarse.error / fine.error, 14.0L) << coarse.error << " " << fine.error;
}

TEST_F(RunStatusTest, OrbitInAndOutOfTheSofteningConservesEnergy) {
  // The potential's two pieces meet at s with the same value and slope, so crossing it in and
  // out again leaves only the integrator's small error.
  const Orbit orbit = SoftenedOrbit(12.0L, 1.0L / 4000, 2.0L);
  EXPECT_LT(orbit.closest, 1.0L);
  EXPECT_GT(orbit.farthest, 1.4L);
  EXPECT_LT(orbit.error, 1e-6L);
}

}  // namespace
}  // namespace nbody
