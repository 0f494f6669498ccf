// Markers kept back until the picture can be seen, and the host's quiet steps left out: at every
// presentation, every pause and at the end of a run the framebuffer and its labels are, bit for
// bit, those of the same run drawing every marker at once and asking the host every step, and
// the keys are taken at the same steps; over random start data with markers crossing each
// other, trails, the frame's lines and the window's edges, in the plain and the relative frame.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plot/graph.h"
#include "plot/world.h"
#include "screen_fixture.h"
#include "threebody/marker_deferral.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"
#include "real6/extended.h"

namespace threebody::test {
namespace {

struct Picture {
  bool graphicsMode = false;
  std::vector<std::uint8_t> pixels;
  std::vector<platform::TextLabel> labels;
};

Picture Snapshot() {
  const platform::Framebuffer& fb = plot::Device();
  return Picture{fb.graphicsMode, fb.pixels, fb.labels};
}

using Labels = std::vector<platform::TextLabel>;

bool SameLabels(const Labels& a, const Labels& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].color != b[i].color || a[i].text != b[i].text)
      return false;
  }
  return true;
}

bool SamePicture(const Picture& a, const Picture& b) {
  return a.graphicsMode == b.graphicsMode && a.pixels == b.pixels && SameLabels(a.labels, b.labels);
}

bool SameStop(const StopData& a, const StopData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One random run: its start data, its key script and when the host finds a frame due.
struct Case {
  unsigned seed = 0;
  int frameOneIn = 0;  // 0: never due, only pauses and the end are seen
  std::vector<std::pair<int, std::string>> keys;  // after so many polls, these keys
};

// Bodies in and around a window of random size, close enough to pass each other and the
// trails; some cases with a massive body or a fast one that leaves the window for a while.
Case Arrange(unsigned seed) {
  std::mt19937 gen(seed);
  auto uniform = [&](real6::Extended lo, real6::Extended hi) {
    return lo + (hi - lo) * static_cast<real6::Extended>(gen()) / 4294967296.0_ext;
  };
  ThreeBodyParameters& p = params;
  SetDefaults();
  const real6::Extended half = uniform(0.4_ext, 2.0_ext);
  p.xmin = uniform(-half - 0.3_ext, -half + 0.3_ext);
  p.xmax = p.xmin + 2.0_ext * half;
  p.fyx = uniform(0.5_ext, 1.0_ext);
  p.ymin = -(p.xmax - p.xmin) * p.fyx / 2.0_ext;
  for (Real6* v : {&p.x1, &p.y1, &p.x2, &p.y2, &p.x3, &p.y3}) *v = uniform(-0.9_ext, 0.9_ext);
  for (Real6* v : {&p.vx1, &p.vy1, &p.vx2, &p.vy2, &p.vx3, &p.vy3}) *v = uniform(-4.0_ext, 4.0_ext);
  p.m1 = uniform(0.1_ext, 2.0_ext);
  p.m2 = uniform(0.1_ext, 2.0_ext);
  p.m3 = gen() % 3 == 0 ? 0.0_ext : uniform(0.0_ext, 1.0_ext);
  p.dt = uniform(0.0005_ext, 0.003_ext);
  p.tstart = uniform(-1.0_ext, 1.0_ext);
  const int steps = 300 + static_cast<int>(gen() % 900);
  p.tstop = p.tstart + p.dt * steps;
  const std::uint8_t marks[] = {1, 1, 0, 2};
  for (std::uint8_t* f : {&p.fmrk1, &p.fmrk2, &p.fmrk3}) *f = marks[gen() % 4];
  for (Real6* r : {&p.rmin1, &p.rmin2, &p.rmin3})
    *r = gen() % 8 == 0 ? 0.0_ext : uniform(0.003_ext, 0.15_ext);
  const std::uint8_t frames[] = {0, 0, 1, 7};
  p.fksrel = frames[gen() % 4];
  p.xr1 = uniform(-1.0_ext, 0.5_ext);
  p.sinke = gen() % 10 == 0 ? 1 : 0;

  Case c;
  c.seed = seed;
  const int rates[] = {0, 3, 40, 300};
  c.frameOneIn = rates[gen() % 4];
  // Pauses (SPACE, then the key that goes on), now and then a break-off, then the end's key.
  for (int polls = static_cast<int>(gen() % 60); polls < steps;
       polls += 1 + static_cast<int>(gen() % 150)) {
    const int what = static_cast<int>(gen() % 12);
    if (what == 0) {
      c.keys.push_back({polls, std::string(1, gen() % 2 ? '\r' : '\x1b')});
      break;
    }
    c.keys.push_back({polls, what == 1 ? " \x1b" : (what == 2 ? "q" : " x")});
  }
  c.keys.push_back({1 << 30, "x"});
  return c;
}

class MarkerDeferralTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(CheckGraphics());
  }
  void TearDown() override {
    DeferMarkers(true);
    host.SetQuietSteps(true);
    host.SetPresentObserver(nullptr);
    host.SetFrameDueEvery(16);
  }

  void Script(const Case& c) {
    int at = 0;
    for (const auto& [polls, keys] : c.keys) {
      host.Type(keys, polls - at);
      at = polls;
    }
    if (c.frameOneIn > 0) {
      host.SetFrameDueRandomly(c.seed * 7919u + 1u, c.frameOneIn);
    } else {
      host.SetFrameDueEvery(0);
    }
  }

  // The run that `arrange` sets up (data, keys, frames), first with every marker drawn at once,
  // keeping every presentation, then with markers kept back, compared at every presentation
  // and at the end.
  template <typename Arrange>
  void CompareRuns(const std::string& name, Arrange arrange) {
    std::vector<Picture> seen;
    host.ClearKeys();
    arrange();
    DeferMarkers(false);
    host.SetQuietSteps(false);
    host.SetPresentObserver([&] { seen.push_back(Snapshot()); });
    std::uint64_t version = plot::Device().version;
    std::uint64_t polls = host.Polls();
    RunToReturn([] { RunSimulation(); });
    referenceDraws += plot::Device().version - version;
    const std::uint64_t referencePolls = host.Polls() - polls;
    const std::size_t referenceKeysLeft = host.KeysLeft();
    const Picture end = Snapshot();
    const StopData stop = params.stopdata;

    host.ClearKeys();
    arrange();
    DeferMarkers(true);
    host.SetQuietSteps(true);
    std::size_t index = 0;
    int mismatches = 0;
    host.SetPresentObserver([&] {
      if (index < seen.size() && !SamePicture(Snapshot(), seen[index]) && mismatches++ == 0)
        ADD_FAILURE() << name << ": presentation " << index << " differs";
      ++index;
    });
    version = plot::Device().version;
    polls = host.Polls();
    RunToReturn([] { RunSimulation(); });
    deferredDraws += plot::Device().version - version;
    EXPECT_EQ(index, seen.size()) << name;
    EXPECT_EQ(host.Polls() - polls, referencePolls) << name;
    EXPECT_EQ(host.KeysLeft(), referenceKeysLeft) << name;
    EXPECT_TRUE(SamePicture(Snapshot(), end)) << name << ": the end differs";
    EXPECT_TRUE(SameStop(params.stopdata, stop)) << name;
    presentations += index;
  }

  std::uint64_t referenceDraws = 0, deferredDraws = 0, presentations = 0;
};

TEST_F(MarkerDeferralTest, RandomRunsShowThePictureOfTheRunDrawingEveryMarker) {
  for (unsigned seed = 1; seed <= 48; ++seed) {
    CompareRuns("case " + std::to_string(seed), [&] { Script(Arrange(seed)); });
    if (HasFailure()) return;
  }
  EXPECT_GT(presentations, 400u);
  // The point of it: most of the drawing of the markers is left out.
  EXPECT_LT(deferredDraws * 3, referenceDraws);
}

// The defaults: body 3's trail circles body 1's marker at a fifth of the pair's distance, and in
// the relative frame the trail is drawn next to the still marker of body 1, the whole time.
TEST_F(MarkerDeferralTest, TrailAroundAMarkerAndTheRelativeFrame) {
  for (const std::uint8_t frame : {0, 1}) {
    for (const int oneIn : {0, 25}) {
      CompareRuns("frame " + std::to_string(frame) + " one in " + std::to_string(oneIn), [&] {
        SetDefaults();
        params.sinke = 0;
        params.fksrel = frame;
        params.tstop = 1.5_ext;
        host.Type(" x", 700);
        host.Type("x", 1 << 30);
        if (oneIn > 0) host.SetFrameDueRandomly(99, oneIn); else host.SetFrameDueEvery(0);
      });
    }
  }
  EXPECT_LT(deferredDraws * 3, referenceDraws);
}

// A trail pixel just beyond a marker kept back, up to a pixel beyond the end of one of its arms,
// lands on the arm's end pixel once both are rounded to pixels: the pair comes out first, so
// the picture is the one of drawing the marker at once. One unit a pixel on both axes; the arms'
// ends on pixel centres, or just past a half, where the end rounds outwards.
TEST_F(MarkerDeferralTest, TrailPixelJustBeyondAMarkerBringsItOutFirst) {
  struct Case {
    double dx, dy;  // the trail point from the marker's centre, in pixels (the arm is 10 long)
    double shift;   // the centre's offset from a pixel centre on both axes
  };
  constexpr double kPastAHalf = 0.5 + 0x1p-20;
  const Case cases[] = {
      {10.3, 0, 0},          {10.45, 0, 0},        {-10.3, 0, 0},   {-10.45, 0, 0},
      {0, 10.3, 0},          {0, 10.45, 0},        {0, -10.3, 0},   {0, -10.45, 0},
      {10.3, 0.4, 0},        {-0.4, -10.45, 0},    {10.99, 0, kPastAHalf},
      {0, 10.99, kPastAHalf}, {-10.99, 0, -kPastAHalf}, {0, -10.99, -kPastAHalf},
  };
  auto picture = [](bool defer, const Case& c) {
    plot::SetGraphMode(plot::GetGraphMode());
    plot::SetViewPort(0, 0, 639, 479, false);
    plot::KsState& ks = plot::Ks();
    ks = plot::KsState{};
    ks.ksXmin = 0, ks.ksXscale = 1, ks.ksYmin = 0, ks.ksYscale = 1, ks.ksHeight = 399;
    SetDefaults();
    params.fmrk1 = 1, params.fmrk2 = 0, params.fmrk3 = 0;
    ClearKeptBack();
    SetNearnessSlack();
    DeferMarkers(defer);
    plot::SetWriteMode(plot::XorPut);
    const Real6 rmin = 10.0_ext, d = rmin / real6::Sqrt(2.0_ext);
    const real6::Extended x = 201.0_ext + c.shift, y = 200.0_ext + c.shift;
    MoveMarker(0, 100.0_ext, 100.0_ext, x, y, rmin, d, 14);  // kept back where deferred
    TrailPixel(x + c.dx, y + c.dy, 9);
    FlushKeptBack();
    plot::SetWriteMode(plot::CopyPut);
    return plot::Device().pixels;
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> atOnce = picture(false, c);
    EXPECT_EQ(picture(true, c), atOnce) << c.dx << ", " << c.dy << " from " << c.shift;
  }
}

// A run stopped by an overflow a thousand steps on (body 3 runs so far off that its pair
// denominators pass the range) shows its message with the markers as they last stood.
TEST_F(MarkerDeferralTest, FaultMessageOverTheLastMarkers) {
  CompareRuns("overflow", [&] {
    SetDefaults();
    params.sinke = 0;
    params.vx3 = 5e12_ext;
    host.SetFrameDueEvery(0);
    host.Type("x", 1 << 30);
  });
  EXPECT_GT(params.stopdata.t, 1.0_ext);
  bool message = false;
  for (const platform::TextLabel& l : plot::Device().labels)
    message = message || l.text.starts_with("Tal uden");
  EXPECT_TRUE(message);
}

}  // namespace
}  // namespace threebody::test
