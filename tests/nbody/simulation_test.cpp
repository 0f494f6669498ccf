// The simulation run against the scripted host: short runs in each marking mode against golden
// pictures, the text listing, the keys of the run and the pause, the time bookkeeping, and the
// runs that cannot go on (two bodies at one point, a number too large, a frame too large).
// Golden pictures live in tests/nbody/golden/; VOMBER_REGENERATE_GOLDEN=1 writes them anew from
// the current drawing (look at them before committing).
#include "tests/common/png_file.h"
#include "nbody/simulation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "nbody/data_screens.h"
#include "nbody/dynamics.h"
#include "plot/png_dump.h"
#include "plot/world.h"
#include "screen_fixture.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

// Counts every allocation of the test program, so that a test can see the run loop make none.
namespace {
long allocations = 0;
}
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC takes the free of a replaced operator delete for a mismatch with the new-expression.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace nbody {
namespace {

using test::Row;

void ExpectPicture(const std::string& name) {
  const platform::Framebuffer& actual = plot::Device();
  const std::string path = "tests/nbody/golden/" + name + ".png";
  const char* regenerate = std::getenv("VOMBER_REGENERATE_GOLDEN");
  if (regenerate != nullptr && std::string(regenerate) == "1") {
    ASSERT_TRUE(png_file::Write(actual, path)) << path;
    return;
  }
  platform::Framebuffer expected;
  ASSERT_TRUE(png_file::Read(path, expected)) << "no golden picture " << path;
  ASSERT_EQ(expected.width, actual.width);
  ASSERT_EQ(expected.height, actual.height);
  int differing = 0;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) differing += expected.At(x, y) != actual.At(x, y);
  if (differing != 0) {
    const std::string out = testing::TempDir() + name + ".actual.png";
    png_file::Write(actual, out);
    ADD_FAILURE() << differing << " pixels differ from " << path << "; actual: " << out;
  }
}

int PixelsOfColour(std::uint8_t colour, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) count += plot::Device().At(x, y) == colour;
  return count;
}

class SimulationTest : public test::ScreenTest {
 protected:
  // A key that the run never sees, taken by the wait at its end.
  void KeyAtTheEnd() { host.Type("x", 1'000'000'000); }
  // The short run of the golden pictures: five bodies, 50 steps.
  void ShortRun(std::uint8_t fmrk, real6::Extended rmin) {
    params.N = 5;
    params.tstop = 0.5_ext;
    params.fmrk = fmrk;
    for (int i = 1; i <= MaxN; ++i) params.rmin[i] = rmin;
  }
};

// ---- Pictures and listing ---------------------------------------------------------------------

TEST_F(SimulationTest, PixelTrailsInTheFrame) {
  ShortRun(0, 0.05_ext);
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_EQ(host.Polls(), 50u);
  EXPECT_FALSE(plot::Device().graphicsMode);  // RestoreCrtMode on the way out
  ExpectPicture("run_trails");
}

TEST_F(SimulationTest, MovingCirclesAreErasedBehindThemselves) {
  ShortRun(1, 0.5_ext);
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  ExpectPicture("run_circles");
}

TEST_F(SimulationTest, OtherMarkingValuesLeaveATrailOfCircles) {
  ShortRun(2, 0.5_ext);
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  ExpectPicture("run_circle_trails");
}

TEST_F(SimulationTest, TextRunListsTimeAndPositions) {
  params.fgraf = 0;
  params.N = 2;
  params.tstop = 0.02_ext;
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_EQ(host.Polls(), 2u);
  EXPECT_EQ(host.GraphicsModeChanges(), 1);  // only the RestoreCrtMode of the way out
  const std::string lines[] = {
      "t =      0.000   x( 1) =      0.000   y( 1) =      0.000",
      "t =      0.000   x( 2) =      1.000   y( 2) =      0.000",
      "t =      0.010   x( 1) =      0.000   y( 1) =      0.000",
      "t =      0.010   x( 2) =      0.998   y( 2) =      0.063",
      "t =      0.020   x( 1) =      0.000   y( 1) =      0.000",
      "t =      0.020   x( 2) =      0.992   y( 2) =      0.125",
  };
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(Row(row), lines[row - 1] + std::string(80 - 56, ' ')) << "row " << row;
  EXPECT_EQ(Row(7), test::Blank());
}

// ---- Keys ---------------------------------------------------------------------------------------

TEST_F(SimulationTest, EnterAndEscapeBreakOffAfterTheStep) {
  for (const char key : {'\r', '\x1b'}) {
    SetDefaults();
    host.Type(std::string(1, key), 5);  // seen by the sixth key test
    RunToReturn(RunSimulation);
    EXPECT_NEAR_EXT(params.t, 0.06_ext, 1e-9_ext) << int{key};
    EXPECT_FALSE(plot::Device().graphicsMode);
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(SimulationTest, OtherKeysAndTwoCharacterKeysAreIgnored) {
  params.tstop = 0.2_ext;
  host.Type("a", 3);
  host.Press({0, platform::scan::kUp}, 5);  // 0, then the scan code on the next step
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_NEAR_EXT(params.t, 0.2_ext, 1e-9_ext);
  EXPECT_EQ(host.Polls(), 19u);  // the step after the 0 finds the scan code without asking
}

TEST_F(SimulationTest, SpaceShowsTheTimeInYellowUntilTheNextKey) {
  host.Type(" ", 9);  // the tenth step pauses
  RunUntilScriptEnds(RunSimulation);
  const plot::KsState& ks = plot::Ks();
  ASSERT_EQ(plot::Device().labels.size(), 13u);  // 5 x and 7 y labels of the frame, and the time
  const platform::TextLabel& time = plot::Device().labels.back();
  EXPECT_EQ(time.text, "t =      0.100");
  EXPECT_EQ(time.color, 14);
  // px = ksXmin + ksXrange * 0.05 lies 2 units (25.55 pixels) right of the frame's left edge:
  // device X = Round(25.55 - 1) inside the viewport, one pixel in from the frame.
  EXPECT_EQ(time.x, ks.ksLeft + 1 + 25);
  EXPECT_GT(PixelsOfColour(14, time.x, time.y, time.x + 8 * 14, time.y + 7), 40);
  ExpectPicture("run_paused");
}

TEST_F(SimulationTest, SpaceAgainWipesTheTimeAndTheRunGoesOn) {
  params.tstop = 0.3_ext;
  host.Type(" ", 9);
  host.Type(" ");
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_NEAR_EXT(params.t, 0.3_ext, 1e-9_ext);
  EXPECT_EQ(plot::Device().labels.size(), 12u);
  const plot::KsState& ks = plot::Ks();
  EXPECT_EQ(PixelsOfColour(14, ks.ksLeft + 1, ks.ksBottom - 40, ks.ksLeft + 200, ks.ksBottom - 1),
            0);
}

TEST_F(SimulationTest, EnterInThePauseBreaksOff) {
  host.Type(" ", 4);
  host.Enter();
  RunToReturn(RunSimulation);
  EXPECT_NEAR_EXT(params.t, 0.05_ext, 1e-9_ext);
  EXPECT_FALSE(plot::Device().graphicsMode);
}

TEST_F(SimulationTest, TextRunPausesOnSpace) {
  params.fgraf = 0;
  params.N = 1;
  params.tstop = 0.05_ext;
  host.Type(" ", 2);  // the third step pauses; any key goes on
  host.Type("x");
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_NEAR_EXT(params.t, 0.05_ext, 1e-9_ext);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

// ---- Time bookkeeping ---------------------------------------------------------------------------

TEST_F(SimulationTest, DefaultRunTakesExactly100000Steps) {
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_EQ(host.Polls(), 100000u);
  EXPECT_GT(params.t, 999.99998_ext);
  EXPECT_LT(params.t, 999.99999_ext);
  ExpectPicture("run_default");
}

TEST_F(SimulationTest, BreakingOffAndContinuingFromTheStopDataIsOneRun) {
  params.tstop = 0.2_ext;
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  const StateArray whole = params.state;
  const Real6 wholeT = params.t;

  SetDefaults();
  params.tstop = 0.2_ext;
  host.Escape(9);  // broken off after ten steps
  RunToReturn(RunSimulation);
  host.Type("5\r");  // Data 1: "Nye startdata = stopdata", back to the menu
  RunToReturn(Data1Menu);
  EXPECT_TRUE(SameBits(params.tstart, params.t));
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_TRUE(SameBits(params.t, wholeT));
  for (int k = 1; k <= 4 * params.N; ++k) EXPECT_TRUE(SameBits(params.state[k], whole[k])) << k;
}

TEST_F(SimulationTest, StartAfterStopShowsTheStartAndWaits) {
  params.tstart = 5.0_ext;
  params.tstop = 5.0_ext - params.dt / 20.0_ext;
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_EQ(host.Polls(), 0u);
  EXPECT_EQ(params.t.AsDouble(), 5.0);
  EXPECT_EQ(params.state[5].AsDouble(), 1.0);  // body 2 at its start
  const plot::KsState& ks = plot::Ks();
  int bodyPixels = 0;  // the 14 bodies at x = 0..13 on distinct pixels inside the frame
  for (std::uint8_t colour = 1; colour < 16; ++colour)
    bodyPixels +=
        PixelsOfColour(colour, ks.ksLeft + 1, ks.ksTop + 1, ks.ksRight - 1, ks.ksBottom - 1);
  EXPECT_EQ(bodyPixels, 14);
}

TEST_F(SimulationTest, ZeroOrNegativeStepRunsUntilEnter) {
  for (const real6::Extended dt : {0.0_ext, -0.01_ext}) {
    SetDefaults();
    params.dt = dt;
    host.Enter(300);
    RunToReturn(RunSimulation);
    EXPECT_EQ(host.KeysLeft(), 0u);
    EXPECT_NEAR_EXT(params.t, 301 * dt, 1e-9_ext);
  }
}

TEST_F(SimulationTest, TheRunLoopAllocatesNothing) {
  for (const std::uint8_t fgraf : {1, 0}) {
    long perRun[2] = {0, 0};
    for (const real6::Extended tstop : {0.05_ext, 0.05_ext, 0.5_ext}) {  // the first run warms up
      SetDefaults();
      params.fgraf = fgraf;
      params.fmrk = 1;
      params.tstop = tstop;
      KeyAtTheEnd();
      const long before = allocations;
      RunToReturn(RunSimulation);
      perRun[tstop > 0.1_ext] = allocations - before;
    }
    EXPECT_EQ(perRun[0], perRun[1]) << "fgraf " << int{fgraf};
  }
}

// ---- Runs that cannot go on ---------------------------------------------------------------------

// Two massless bodies on the x axis, body 2 moving onto body 1 in exact steps of 0.25: the last
// stage of the fourth step puts it on body 1.
void HeadOn() {
  params.N = 2;
  params.m[1] = 0.0_ext;
  params.rmin[1] = params.rmin[2] = 0.0_ext;
  params.x[2] = 1.0_ext;
  params.vx[2] = -1.0_ext;
  params.vy[2] = 0.0_ext;
  params.dt = 0.25_ext;
  params.tstop = 10.0_ext;
}

TEST_F(SimulationTest, CollisionStopsWithTheLastFiniteState) {
  for (const std::uint8_t fgraf : {1, 0}) {
    SetDefaults();
    HeadOn();
    params.fgraf = fgraf;
    KeyAtTheEnd();
    RunToReturn(RunSimulation);
    EXPECT_EQ(host.KeysLeft(), 0u);
    EXPECT_EQ(params.t.AsDouble(), 0.75);
    EXPECT_EQ(params.state[5].AsDouble(), 0.25);
    EXPECT_EQ(params.state[7].AsDouble(), -1.0);
    EXPECT_FALSE(plot::Device().graphicsMode);
    if (fgraf == 1) {
      const platform::TextLabel& line = plot::Device().labels.back();
      EXPECT_EQ(line.text, kCollisionMessage);
      EXPECT_EQ(line.color, 14);
      EXPECT_LT(line.y + 8, plot::Ks().ksTop - 10);  // above the frame and its ticks
    } else {
      EXPECT_EQ(Row(4 * 2 + 1).substr(0, kCollisionMessage.size()), kCollisionMessage);
    }
  }
}

TEST_F(SimulationTest, NumberBeyondTheRangeStopsTheRun) {
  params.N = 2;
  params.m[1] = params.m[2] = 1e37_ext;  // a pull of about 4e40
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_EQ(plot::Device().labels.back().text, kOverflowMessage);
  EXPECT_EQ(params.t.AsDouble(), 0.0);
  EXPECT_EQ(params.state[5].AsDouble(), 1.0);
  EXPECT_EQ(params.state[8], params.vy[2]);
}

// Two bodies 6e12 apart: their force denominator is beyond the range although the pull would
// merely come out as 0. The run stops at once, the start state kept.
TEST_F(SimulationTest, FarApartPairStopsTheRun) {
  params.N = 2;
  params.x[2] = 6e12_ext;
  KeyAtTheEnd();
  RunToReturn(RunSimulation);
  EXPECT_EQ(plot::Device().labels.back().text, kOverflowMessage);
  EXPECT_EQ(params.t.AsDouble(), 0.0);
  EXPECT_EQ(params.state[5].AsDouble(), 6e12);
}

TEST_F(SimulationTest, FrameBeyondTheRangeIsRefusedBeforeGraphics) {
  struct Case {
    real6::Extended xmin, xmax, fyx;
  };
  for (const Case c : {Case{-1e38_ext, 1e38_ext, 0.75_ext}, Case{-20.0_ext, 20.0_ext, 1e37_ext}}) {
    SetDefaults();
    params.xmin = c.xmin;
    params.xmax = c.xmax;
    params.fyx = c.fyx;
    params.t = 7.0_ext;  // the stop data of an earlier run stay
    const int modeChanges = host.GraphicsModeChanges();
    host.Type("x");
    RunToReturn(RunSimulation);
    EXPECT_EQ(host.GraphicsModeChanges(), modeChanges + 1);  // the RestoreCrtMode only
    EXPECT_EQ(Row(1), test::Expected({{1, kBoundsMessage}}));
    EXPECT_EQ(params.t.AsDouble(), 7.0);
    EXPECT_EQ(host.Polls(), 0u);
  }
}

}  // namespace
}  // namespace nbody
