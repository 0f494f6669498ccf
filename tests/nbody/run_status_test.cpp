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
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace nbody {
namespace {

using platform::RunPhase;

class RunStatusTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    test::ScreenTest::SetUp();
    params.N = 3;
    params.tstop = 0.5_ext;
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
  params.m[1] = params.m[2] = 1e37_ext;  // a pull beyond the range of the real
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_EQ(host.PhasesSeen().back(), RunPhase::Stopped);
  EXPECT_EQ(LastRunEnd(), RunEnd::Overflow);
  EXPECT_EQ(host.LastStatus().t, 0.0);
}

TEST_F(RunStatusTest, RefusedFrameShowsTheStartTimeNotAnEarlierRunsStop) {
  params.xmin = -1e38_ext;
  params.xmax = 1e38_ext;
  params.tstart = 2.0_ext;
  params.t = 7.0_ext;  // an earlier run's stop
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
  params.m[1] = params.m[2] = 0.0_ext;
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_FALSE(host.LastStatus().energyRelative);
  EXPECT_EQ(host.LastStatus().energyError, 0.0);
}

TEST_F(RunStatusTest, OneMassAloneGivesTheMasslessBodiesOrbitEnergies) {
  // kepler.vbn's numbers: a massless planet at perihelion 0.4 of an orbit with e = 0.6 about a
  // Sun of mass 1, then a second massless body on a circle.
  params.N = 3;
  params.tstop = 1.0_ext;
  params.dt = 0.005_ext;
  params.m[1] = 1.0_ext;
  params.m[2] = params.m[3] = 0.0_ext;
  for (int i = 1; i <= 3; ++i) params.rmin[i] = 0.005_ext;
  params.x[1] = params.y[1] = params.vx[1] = params.vy[1] = 0.0_ext;
  params.x[2] = 0.4_ext, params.y[2] = 0.0_ext, params.vx[2] = 0.0_ext;
  params.vy[2] = real6::Sqrt(static_cast<real6::Extended>(params.G) * 1.6_ext / 0.4_ext);
  params.x[3] = -1.0_ext, params.y[3] = 0.0_ext, params.vx[3] = 0.0_ext;
  params.vy[3] = -real6::Sqrt(static_cast<real6::Extended>(params.G));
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
  const real6::Extended G = params.G;
  auto eps = [&](real6::Extended x, real6::Extended y, real6::Extended vx, real6::Extended vy) {
    return (vx * vx + vy * vy) / 2 - G / real6::Sqrt(x * x + y * y);
  };
  real6::Extended scale = 0, error = 0;
  for (int i = 2; i <= 3; ++i) {
    const real6::Extended e0 = eps(params.x[i], params.y[i], params.vx[i], params.vy[i]);
    const real6::Extended e = eps(static_cast<real6::Extended>(params.state[4 * i - 3]) - params.state[1],
                              static_cast<real6::Extended>(params.state[4 * i - 2]) - params.state[2],
                              static_cast<real6::Extended>(params.state[4 * i - 1]) - params.state[3],
                              static_cast<real6::Extended>(params.state[4 * i]) - params.state[4]);
    scale += real6::Abs(e0);
    error += real6::Abs(e - e0);
  }
  EXPECT_NEAR_EXT(last.energyError, static_cast<double>(error / scale), 1e-12);
  host.SetPresentObserver(nullptr);
}

TEST_F(RunStatusTest, TwoMassesOrNoneKeepTheSystemsEnergy) {
  struct Case {
    real6::Extended m1, m2, m3;
    bool orbits;
  };
  const Case cases[] = {{1, 0, 0, true}, {0, 0, 1, true}, {1, 1e-3_ext, 0, false}, {0, 0, 0, false}, {1, 1, 1, false}};
  for (const Case& c : cases) {
    params.N = 3;
    params.tstop = 0.05_ext;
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
  params.m[1] = 1.0_ext;
  params.m[2] = 0.5_ext;
  params.m[3] = 0.25_ext;
  for (int i = 1; i <= 3; ++i) params.rmin[i] = 0.1_ext;
  params.state[1] = 0.0_ext, params.state[2] = 0.0_ext;
  params.state[5] = 0.12_ext, params.state[6] = 0.05_ext;  // r = 0.13 < 0.2
  params.state[9] = 1.3_ext, params.state[10] = -0.7_ext;
}

TEST_F(RunStatusTest, PotentialGradientIsThePullTheDynamicsCompute) {
  SoftenedTriple();
  Derivatives();
  const real6::Extended h = 1e-6_ext;
  for (int i = 1; i <= 3; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      Real6& coordinate = params.state[4 * i - 3 + axis];
      const Real6 at = coordinate;
      coordinate = at + h;
      const real6::Extended up = RunStateEnergy();
      coordinate = at - h;
      const real6::Extended down = RunStateEnergy();
      coordinate = at;
      const real6::Extended force = -(up - down) / (2 * h);
      const real6::Extended pull = (axis == 0 ? params.ax[i] : params.ay[i]) * params.m[i];
      EXPECT_NEAR_EXT(force, pull, 1e-6_ext * real6::Abs(pull)) << "body " << i << " axis " << axis;
    }
  }
}

TEST_F(RunStatusTest, MasslessBodiesAddNothing) {
  SoftenedTriple();
  const real6::Extended withThree = RunStateEnergy();
  params.m[3] = 0.0_ext;
  const real6::Extended without = RunStateEnergy();
  params.N = 2;
  params.state[9] = 0.01_ext;  // wherever it is
  EXPECT_NE(withThree, without);
  EXPECT_EQ(RunStateEnergy(), without);
}

// Two equal bodies 0.5 apart with a softening sum s of 1, moving apart at right angles with
// relative speed v; over tstop, the largest relative energy error and the range of their
// distance.
struct Orbit {
  real6::Extended error = 0, closest = 1e9_ext, farthest = 0;
};
Orbit SoftenedOrbit(real6::Extended v, real6::Extended dt, real6::Extended tstop) {
  NBodyParameters& p = params;
  p.N = 2;
  p.m[1] = p.m[2] = 1.0_ext;
  p.rmin[1] = p.rmin[2] = 0.5_ext;
  p.x[1] = -0.25_ext, p.y[1] = 0.0_ext, p.vx[1] = 0.0_ext, p.vy[1] = -v / 2;
  p.x[2] = 0.25_ext, p.y[2] = 0.0_ext, p.vx[2] = 0.0_ext, p.vy[2] = v / 2;
  const real6::Extended e0 = StartDataEnergy();
  for (int i = 1; i <= 2; ++i) {
    p.state[4 * i - 3] = p.x[i];
    p.state[4 * i - 2] = p.y[i];
    p.state[4 * i - 1] = p.vx[i];
    p.state[4 * i] = p.vy[i];
  }
  p.t = 0.0_ext;
  p.dt = dt;
  p.dt2 = p.dt / 2.0_ext;
  p.dt6 = p.dt / 6.0_ext;
  Orbit orbit;
  while (p.t <= tstop) {
    RungeKuttaStep();
    const real6::Extended r = real6::Hypot(p.state[1] - p.state[5], p.state[2] - p.state[6]);
    orbit.closest = std::min(orbit.closest, r);
    orbit.farthest = std::max(orbit.farthest, r);
    orbit.error = std::max(orbit.error, real6::Abs(RunStateEnergy() - e0) / real6::Abs(e0));
  }
  return orbit;
}

TEST_F(RunStatusTest, OrbitInsideTheSofteningConservesEnergyToFourthOrder) {
  // Inside s the pull has a constant size: a smooth force, so the Runge-Kutta error of the
  // energy shrinks at least sixteenfold for half the step. A potential not linear in r there
  // would change as r swings between its bounds.
  const Orbit coarse = SoftenedOrbit(3.0_ext, 1.0_ext / 250, 2.0_ext);
  const Orbit fine = SoftenedOrbit(3.0_ext, 1.0_ext / 500, 2.0_ext);
  EXPECT_LT(coarse.farthest, 1.0_ext);
  EXPECT_LT(coarse.closest, 0.25_ext);
  EXPECT_GT(coarse.error / fine.error, 14.0_ext) << coarse.error << " " << fine.error;
}

TEST_F(RunStatusTest, OrbitInAndOutOfTheSofteningConservesEnergy) {
  // The potential's two pieces meet at s with the same value and slope, so crossing it in and
  // out again leaves only the integrator's small error.
  const Orbit orbit = SoftenedOrbit(12.0_ext, 1.0_ext / 4000, 2.0_ext);
  EXPECT_LT(orbit.closest, 1.0_ext);
  EXPECT_GT(orbit.farthest, 1.4_ext);
  EXPECT_LT(orbit.error, 1e-6_ext);
}

}  // namespace
}  // namespace nbody
