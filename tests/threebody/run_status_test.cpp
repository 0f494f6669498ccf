// The run's status beside the screens: the phases the host sees in order, the source cleared at
// the menu, the stops, and the energy whose pair potential is the one whose gradient is the pull
// the accelerations compute.
#include "threebody/run_status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "screen_fixture.h"
#include "threebody/dynamics.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace threebody::test {
namespace {

using platform::RunPhase;

// Runs short simulations on the scripted host and checks what it was told meanwhile: the order of
// phases, the last status and how the run ended. Keys are scheduled before the run starts, because
// RunToReturn comes back only when the simulation has ended and its closing key, if it waits for
// one, has been taken. The last test makes no run; it sets a state by hand and compares the slope
// of the energy with the accelerations.
class RunStatusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(CheckGraphics());
    params.tstop = 0.05_ext;  // 50 steps, each presenting in its delay of sinke
  }
  // Held back for about a thousand million polls, so that none of the 50 steps can take the key
  // and it is left for the wait at the end.
  void AtTheEnd() { host.Type("x", 1 << 30); }
  void ExpectPhasesOfARunWithAPause() {
    host.Type(" ", 9);  // the tenth step pauses
    host.Type("x");     // and the run goes on
    AtTheEnd();
    RunToReturn([] { RunSimulation(); });
    // A phase is listed once per change, not once per step, so Running appears twice only because
    // of the pause between.
    EXPECT_EQ(host.PhasesSeen(), (std::vector{RunPhase::Running, RunPhase::Paused,
                                              RunPhase::Running, RunPhase::Finished}));
    // The source is gone once the run returns, but the last status remains readable and holds the
    // stop time.
    EXPECT_EQ(host.StatusSource(), nullptr);
    EXPECT_EQ(host.LastStatus().t, params.stopdata.t.AsDouble());
    EXPECT_TRUE(host.LastStatus().energyRelative);
    EXPECT_LT(real6::Abs(host.LastStatus().energyError), 1e-9);
    EXPECT_EQ(LastRunEnd(), RunEnd::Finished);
  }
};

TEST_F(RunStatusTest, PhasesOfAPausedPictureRunInOrder) { ExpectPhasesOfARunWithAPause(); }

TEST_F(RunStatusTest, PhasesOfAPausedTurningFrameRunInOrder) {
  params.fksrel = 1;
  ExpectPhasesOfARunWithAPause();
}

TEST_F(RunStatusTest, PhasesOfAPausedListingInOrder) {
  params.fgraf = 0;
  ExpectPhasesOfARunWithAPause();
}

TEST_F(RunStatusTest, BreakOffEndsTheRunWithoutAWaitingPhase) {
  // A broken run does not wait for a closing key, so none is scheduled and no phase follows
  // Running.
  host.Type("\r", 5);
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.PhasesSeen(), std::vector{RunPhase::Running});
  EXPECT_EQ(LastRunEnd(), RunEnd::Broken);
  EXPECT_EQ(host.StatusSource(), nullptr);
}

TEST_F(RunStatusTest, TurningFrameFaultWaitsAsStopped) {
  params.fksrel = 1;
  // With both y values at 0 by default, bodies 1 and 2 now coincide, and the turning frame has no
  // distance between them to work with.
  params.x2 = params.x1;
  AtTheEnd();
  RunToReturn([] { RunSimulation(); });
  // Only the last phase is checked, so the test does not depend on whether Running was reported
  // first.
  EXPECT_EQ(host.PhasesSeen().back(), RunPhase::Stopped);
  EXPECT_EQ(LastRunEnd(), RunEnd::Collision);
  EXPECT_EQ(host.StatusSource(), nullptr);
}

TEST_F(RunStatusTest, RefusedFrameIsAStopAtTheStartTime) {
  // Each bound can be stored, but the window between them is 2e38 wide and is refused before the
  // first step. That is why Running is never seen and the time stays at tstart.
  params.xmin = -1e38_ext;
  params.xmax = 1e38_ext;
  params.tstart = 3.0_ext;
  // No delay is needed, as no step is there to take the key before the message does.
  host.Type("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.PhasesSeen(), std::vector{RunPhase::Stopped});
  EXPECT_EQ(host.LastStatus().t, 3.0);
  EXPECT_EQ(LastRunEnd(), RunEnd::Bounds);
}

TEST_F(RunStatusTest, ZeroStartEnergyGivesTheAbsoluteChange) {
  // Without masses the start energy is 0 and cannot be divided by, so the status gives the plain
  // change, here exactly 0.
  params.m1 = params.m2 = params.m3 = 0.0_ext;
  AtTheEnd();
  RunToReturn([] { RunSimulation(); });
  EXPECT_FALSE(host.LastStatus().energyRelative);
  EXPECT_EQ(host.LastStatus().energyError, 0.0);
}

// Bodies 1 and 2 closer than the sum of their minimum distances, body 3 far out.
TEST_F(RunStatusTest, PotentialGradientIsThePullTheAccelerationsCompute) {
  ThreeBodyParameters& p = params;
  p.m1 = 1.0_ext, p.m2 = 0.5_ext, p.m3 = 0.25_ext;
  p.rmin1 = p.rmin2 = p.rmin3 = 0.1_ext;
  StopData& s = p.stopdata;
  s.x1 = 0.0_ext, s.y1 = 0.0_ext;
  s.x2 = 0.12_ext, s.y2 = 0.05_ext;  // r = 0.13 < 0.2
  s.x3 = 1.3_ext, s.y3 = -0.7_ext;
  SetRunConstants();
  Accelerations(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
  struct Coordinate {
    Real6* value;
    Real6 pull;
    Real6 m;
  };
  // The pulls are copied here, so they stay those of the unmoved state, while the pointers let the
  // loop move the live coordinates.
  const Coordinate coordinates[] = {{&s.x1, p.ax1, p.m1}, {&s.y1, p.ay1, p.m1},
                                    {&s.x2, p.ax2, p.m2}, {&s.y2, p.ay2, p.m2},
                                    {&s.x3, p.ax3, p.m3}, {&s.y3, p.ay3, p.m3}};
  // A central difference has an error that shrinks with the square of h, but a much smaller h
  // would lose the energy difference in rounding.
  const real6::Extended h = 1e-6_ext;
  for (const Coordinate& c : coordinates) {
    // Kept to put the coordinate back exactly, so that each round starts from the same state.
    const Real6 at = *c.value;
    *c.value = at + h;
    const real6::Extended up = RunStateEnergy();
    *c.value = at - h;
    const real6::Extended down = RunStateEnergy();
    *c.value = at;
    // The force is minus the slope of the energy, so the acceleration must be multiplied by the
    // body's mass to match it.
    const real6::Extended force = -(up - down) / (2 * h);
    const real6::Extended pull = c.pull * c.m;
    // The tolerance follows the size of the pull. A failure prints the index in the table, for
    // instance 3 for y2.
    EXPECT_NEAR_EXT(force, pull, 1e-6_ext * real6::Abs(pull)) << &c - coordinates;
  }
}

}  // namespace
}  // namespace threebody::test
