// The three-body run against the scripted host: star markers by exclusive or, trails, the
// relative frame, the text listing, pause and break-off, and the stops on a fault.
#include <algorithm>
#include <string>
#include <vector>

#include "plot/frame.h"
#include "plot/world.h"
#include "screen_fixture.h"
#include "threebody/shell.h"
#include "threebody/screen.h"
#include "threebody/simulation.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace threebody::test {
namespace {

class SimulationTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(CheckGraphics());
    params.sinke = 0;
    OpenWindow(1, 25, kBlack);  // as the main menu leaves the console
    modeChanges = host.GraphicsModeChanges();
  }

  // A key that only the wait at the end of a run sees.
  void AtTheEnd(std::string_view key) { host.Type(key, 1 << 30); }
  int ModeChanges() const { return host.GraphicsModeChanges() - modeChanges; }
  int modeChanges = 0;

  static std::vector<std::uint8_t> Pixels() { return plot::Device().pixels; }

  // The frame of the current parameters as a run draws it, before any body.
  static void DrawFrame() {
    const ThreeBodyParameters& p = params;
    plot::DrawKS(p.xmin, p.xmax, p.ymin, p.ymin + (p.xmax - p.xmin) * p.fyx, p.talfelt, p.taldec);
    plot::SetWriteMode(plot::XorPut);
  }

  static void Marker(Real6 x, Real6 y, int k) {
    const ThreeBodyParameters& p = params;
    const Real6 r[] = {p.rmin1, p.rmin2, p.rmin3};
    const Real6 d[] = {p.d1, p.d2, p.d3};
    const std::uint8_t c[] = {p.col1, p.col2, p.col3};
    DrawMarker(x, y, r[k - 1], d[k - 1], c[k - 1]);
  }

  static bool HasLabel(std::string_view prefix, std::uint8_t color) {
    const auto& labels = plot::Device().labels;
    return std::any_of(labels.begin(), labels.end(), [&](const platform::TextLabel& l) {
      return l.color == color && l.text.starts_with(prefix);
    });
  }
};

TEST_F(SimulationTest, MarkerDrawnTwiceLeavesThePictureAsItWas) {
  DrawFrame();
  const std::vector<std::uint8_t> before = Pixels();
  const ThreeBodyParameters& p = params;
  params.d1 = p.rmin1 / real6::Sqrt(2.0_ext);
  // Inside, on the frame's corner and edges (clipped), half outside, and on top of each other.
  for (const auto& [x, y] : {std::pair{0.1_ext, 0.2_ext}, {-1.5_ext, -1.125_ext}, {1.5_ext, 0.0_ext}, {0.3_ext, 1.14_ext},
                             {0.1_ext, 0.21_ext}}) {
    Marker(x, y, 1);
    if (x == 0.1_ext && y == 0.2_ext) {
      EXPECT_NE(Pixels(), before);
    }
  }
  for (const auto& [x, y] : {std::pair{0.1_ext, 0.21_ext}, {0.3_ext, 1.14_ext}, {1.5_ext, 0.0_ext}, {-1.5_ext, -1.125_ext},
                             {0.1_ext, 0.2_ext}})
    Marker(x, y, 1);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(SimulationTest, MarkerIsFourLinesWithTipsOnTheCircle) {
  DrawFrame();
  const Real6 x = 0.3_ext, y = -0.2_ext, r = 0.05_ext, d = r / real6::Sqrt(2.0_ext);
  DrawMarker(x, y, r, d, 11);
  const std::vector<std::uint8_t> star = Pixels();
  DrawFrame();
  plot::SetColor(11);
  plot::WorldMoveTo(x - d, y - d);
  plot::WorldLineTo(x + d, y + d);
  plot::WorldMoveTo(x - d, y + d);
  plot::WorldLineTo(x + d, y - d);
  plot::WorldMoveTo(x - r, y);
  plot::WorldLineTo(x + r, y);
  plot::WorldMoveTo(x, y + r);
  plot::WorldLineTo(x, y - r);
  EXPECT_EQ(star, Pixels());
  // The centre lies on all four lines: drawn four times by exclusive or, it keeps its colour.
  const plot::KsState& ks = plot::Ks();
  const int cx = ks.ksLeft + static_cast<int>(real6::Round((x - ks.ksXmin) * ks.ksXscale));
  const int cy = ks.ksBottom - static_cast<int>(real6::Round((y - ks.ksYmin) * ks.ksYscale));
  EXPECT_EQ(plot::Device().At(cx, cy), 0);
  EXPECT_EQ(plot::Device().At(cx + 3, cy), 11);
}

TEST_F(SimulationTest, MarkersCrossingTheFrameLeaveOnlyTheirLastPlaces) {
  // A window narrower than the orbit: the markers cross the frame's lines, leave the window at
  // the top and bottom and come back; all three bodies are markers.
  params.xmin = -0.6_ext;
  params.xmax = 0.6_ext;
  params.ymin = -0.45_ext;
  params.fmrk3 = 1;
  params.tstop = 0.5_ext;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.Polls(), 500u);
  EXPECT_FALSE(plot::Device().graphicsMode);
  const std::vector<std::uint8_t> run = Pixels();
  DrawFrame();
  const StopData& s = params.stopdata;
  Marker(s.x1, s.y1, 1);
  Marker(s.x2, s.y2, 2);
  Marker(s.x3, s.y3, 3);
  EXPECT_EQ(run, Pixels());
}

TEST_F(SimulationTest, TrailLeavesAPixelOfItsColourBehind) {
  params.tstop = 0.2_ext;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  const std::vector<std::uint8_t> px = Pixels();
  // Body 3 (colour 12) moves about 2 pixels a step: most steps leave a pixel of their own.
  EXPECT_GT(std::count(px.begin(), px.end(), std::uint8_t{12}), 100);
}

TEST_F(SimulationTest, RelativeFrameKeepsBodyOneStill) {
  params.fksrel = 1;
  params.fmrk3 = 1;
  params.tstop = 0.3_ext;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  const std::vector<std::uint8_t> run = Pixels();
  const ThreeBodyParameters& p = params;
  DrawFrame();
  Marker(p.xr1, 0.0_ext, 1);
  Marker(p.xr1 + p.r12, 0.0_ext, 2);
  Marker(p.xrel3, p.yrel3, 3);
  EXPECT_EQ(run, Pixels());
  EXPECT_NEAR_EXT(p.r12, 1.0_ext, 1e-6);
}

TEST_F(SimulationTest, TextListingWritesThreeLinesAStep) {
  params.fgraf = 0;
  params.tstop = 0.002_ext;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(Row(1), Expected({{1, "t =      0.000   x1 =     -0.500   y1 =      0.000"}}));
  EXPECT_EQ(Row(2), Expected({{1, "t =      0.000   x2 =      0.500   y2 =      0.000"}}));
  EXPECT_EQ(Row(3), Expected({{1, "t =      0.000   x3 =     -0.700   y3 =      0.000"}}));
  EXPECT_EQ(Row(4).substr(0, 34), "t =      0.001   x1 =     -0.500  ");
  EXPECT_EQ(Row(9).substr(0, 14), "t =      0.002");
  EXPECT_EQ(Row(10), Blank());
  EXPECT_EQ(Fg(1, 1), 14);
  EXPECT_EQ(ModeChanges(), 0);
}

TEST_F(SimulationTest, SpaceShowsTheTimeInYellowUntilTheNextKey) {
  host.Type(" ", 4);
  RunUntilScriptEnds([] { RunSimulation(); });  // the script ends inside the pause
  EXPECT_EQ(host.Polls(), 5u);
  EXPECT_TRUE(HasLabel("t =      0.005", 14));
  const plot::KsState& ks = plot::Ks();
  const int x = ks.ksLeft + 1 + static_cast<int>((ks.ksXrange * 0.05_ext) * ks.ksXscale);
  const int y = ks.ksBottom - static_cast<int>((ks.ksYrange * 0.05_ext) * ks.ksYscale) - 8;
  int yellow = 0;
  for (int dy = -2; dy < 12; ++dy)
    for (int dx = -2; dx < 120; ++dx) yellow += plot::Device().At(x + dx, y + dy) == 14;
  EXPECT_GT(yellow, 40);
}

TEST_F(SimulationTest, SecondKeyWipesTheTimeAndTheRunGoesOn) {
  host.Type(" ", 4);
  host.Type(" ");
  host.Escape(3);
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.Polls(), 9u);
  EXPECT_NEAR_EXT(params.stopdata.t, 0.009_ext, 1e-9);
  EXPECT_FALSE(HasLabel("t = ", 14));
  // Nothing of the text stays in the lower left corner, where no body comes.
  const plot::KsState& ks = plot::Ks();
  for (int y = ks.ksBottom - 40; y < ks.ksBottom; ++y)
    for (int x = ks.ksLeft + 1; x < ks.ksLeft + 160; ++x) {
      ASSERT_EQ(plot::Device().At(x, y), 0) << x << "," << y;
    }
}

TEST_F(SimulationTest, EnterOrEscapeBreaksOffTheRunAndThePause) {
  for (const bool inPause : {false, true}) {
    for (const char key : {'\r', '\x1b'}) {
      if (inPause) host.Type(" ", 9);
      host.Type(std::string(1, key), inPause ? 0 : 9);
      RunToReturn([] { RunSimulation(); });
      EXPECT_NEAR_EXT(params.stopdata.t, 0.010_ext, 1e-9) << int(key) << inPause;
      EXPECT_FALSE(plot::Device().graphicsMode);
      EXPECT_EQ(host.KeysLeft(), 0u);
    }
  }
}

TEST_F(SimulationTest, TwoCharacterKeyIsTwoKeysOnTwoSteps) {
  host.Press({0, 72}, 3);  // an arrow key: 0 at step 4, its scan code at step 5, both ignored
  host.Escape();           // seen at the next key test after them
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.Polls(), 5u);  // the scan code waits in the console, not at the host
  EXPECT_NEAR_EXT(params.stopdata.t, 0.006_ext, 1e-9);
}

TEST_F(SimulationTest, StartBeyondTheStopTakesNoStepAndWaits) {
  params.tstart = 2000.0_ext;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.Polls(), 0u);
  EXPECT_EQ(params.stopdata.t, 2000.0_ext);
  EXPECT_EQ(ModeChanges(), 2);  // into the frame and back
}

TEST_F(SimulationTest, CoincidingBodiesStopTheRunWithTheLastFiniteState) {
  params.x2 = params.x1;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.Polls(), 0u);
  EXPECT_TRUE(HasLabel("To vomber i samme punkt", 14));
  const auto& labels = plot::Device().labels;
  EXPECT_LT(labels.back().y + 8, plot::Ks().ksTop - 10);  // above the frame and its ticks
  EXPECT_GE(labels.back().x, 0);                           // and whole on the screen
  EXPECT_LE(labels.back().x + 8 * static_cast<int>(labels.back().text.size()), 640);
  EXPECT_TRUE(SameBits(params.stopdata.x1, params.x1));
  EXPECT_TRUE(SameBits(params.stopdata.vy1, params.vy1));
  EXPECT_EQ(params.stopdata.t, 0.0_ext);
  EXPECT_FALSE(plot::Device().graphicsMode);
}

TEST_F(SimulationTest, OverflowStopsATextListingWithALine) {
  params.fgraf = 0;
  params.m1 = 1e37_ext;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(Row(4).substr(0, 30), "Tal uden for omr\x86" "det - stop, t");
  EXPECT_TRUE(SameBits(params.stopdata.x2, params.x2));
  EXPECT_EQ(params.stopdata.t, 0.0_ext);
}

// Two bodies 6e12 apart: their denominator C12 is beyond the range although the pulls would
// merely come out as 0. The run stops at its first step with the fault line.
TEST_F(SimulationTest, FarApartPairStopsTheRun) {
  params.x2 = 6e12_ext;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_TRUE(HasLabel("Tal uden for omr\x86" "det - stop, tast <ENTER>", 14));
  EXPECT_EQ(host.Polls(), 0u);
  EXPECT_TRUE(SameBits(params.stopdata.x2, params.x2));
  EXPECT_EQ(params.stopdata.t, 0.0_ext);
}

TEST_F(SimulationTest, RelativeFrameWithBodiesOneAndTwoTogetherIsRefused) {
  params.fksrel = 1;
  params.x2 = params.x1;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.Polls(), 0u);
  EXPECT_TRUE(HasLabel("To vomber i samme punkt", 14));
}

// A step whose relative frame would lie beyond the range has its own pair values beyond it
// already: the run stops with the state before it.
TEST_F(SimulationTest, RelativeFrameBeyondTheRangeAfterAStepKeepsTheStateBeforeIt) {
  ThreeBodyParameters& p = params;
  p.fksrel = 1;
  p.m1 = p.m2 = p.m3 = 0.0_ext;
  p.x1 = 0.0_ext;
  p.x2 = 1.3e19_ext;
  p.x3 = 1.3e19_ext;
  p.y3 = 1e18_ext;
  p.vx2 = 1e20_ext;  // (x3 - x1) (x2 - x1) passes 2^127 in the first step
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_TRUE(HasLabel("Tal uden for omr", 14));
  EXPECT_EQ(host.Polls(), 0u);
  EXPECT_TRUE(SameBits(p.stopdata.x2, p.x2));
  EXPECT_TRUE(SameBits(p.stopdata.vx2, p.vx2));
  EXPECT_EQ(p.stopdata.t, 0.0_ext);
}

TEST_F(SimulationTest, UnusableBoundsRefuseTheRunBeforeGraphics) {
  params.xmin = -1e38_ext;
  params.xmax = 1e38_ext;
  AtTheEnd("x");
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(Row(1).substr(0, 19), "KS kan ikke tegnes:");
  EXPECT_EQ(ModeChanges(), 0);
  EXPECT_EQ(host.Polls(), 0u);
}

}  // namespace
}  // namespace threebody::test
