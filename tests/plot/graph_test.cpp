// The graphics device: start and error texts, mode reset, clipping by viewport and screen,
// Bresenham lines and their exact clipping, exclusive-or lines, circles with the aspect, the
// 8x8 text and the label memory that the terminal presenter reads.
#include "plot/graph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "golden.h"
#include "platform/hosts/scripted_host.h"

namespace {

using platform::Framebuffer;

// Counts over the whole framebuffer, whatever the viewport. Colour 0 is the background, so a pixel
// drawn in colour 0 counts as unlit.
int Lit(const Framebuffer& fb) {
  int n = 0;
  for (const auto p : fb.pixels) n += p != 0;
  return n;
}

// Both corners are inclusive. The large defaults are cut to the framebuffer's edge, but x1 and y1
// are used as given and must not be negative. Colours are dropped, so two results are equal when
// the same positions are lit.
std::set<std::pair<int, int>> LitSet(const Framebuffer& fb, int x1 = 0, int y1 = 0, int x2 = 9999,
                                     int y2 = 9999) {
  std::set<std::pair<int, int>> s;
  for (int y = y1; y <= std::min(y2, fb.height - 1); ++y)
    for (int x = x1; x <= std::min(x2, fb.width - 1); ++x)
      if (fb.At(x, y) != 0) s.insert({x, y});
  return s;
}

// The device is one per process and outlives each test, so the fixture gives it this test's host,
// a known size and a freshly set mode before every test.
class Graph : public testing::Test {
 protected:
  void SetUp() override {
    plot::Attach(host_);
    // The size comes first: the mode is then set on a 640x480 device, and tests that choose
    // another size repeat these two calls in the same order.
    plot::ResetDevice(640, 480);
    plot::SetGraphMode(plot::GetGraphMode());
  }
  // The device is not left pointing at this test's host, for the tests after it in the process.
  void TearDown() override {
    // Static, because the device goes on referring to the attached host after this function
    // returns and host_ has been destroyed.
    static platform::ScriptedHost idle;
    plot::Attach(idle);
  }
  // Coordinates are relative to the current viewport and must fit 16 signed bits. The drawing
  // pointer is moved, so a test that relies on its position must set it again.
  void Line(int x0, int y0, int x1, int y1) {
    plot::MoveTo(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0));
    plot::LineTo(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1));
  }
  const Framebuffer& fb() const { return plot::Device(); }
  platform::ScriptedHost host_;
};

TEST_F(Graph, InitGraphWithoutAdapterFailsAndEntersNothing) {
  platform::ScriptedHost& host = host_;
  host.SetAdapter(platform::GraphicsAdapter::None);
  plot::ResetDevice();
  // Taken after the reset and compared as a difference, since the fixture has already used this
  // host and its count need not be zero.
  const int changes = host.GraphicsModeChanges();
  std::int16_t driver = 0, mode = 0;
  plot::InitGraph(driver, mode, "");
  EXPECT_EQ(plot::GraphResult(), plot::grNotDetected);
  EXPECT_EQ(plot::GraphResult(), plot::grOk);  // reading resets it
  EXPECT_FALSE(plot::Device().graphicsMode);
  EXPECT_EQ(host.GraphicsModeChanges(), changes);
  EXPECT_EQ(plot::GraphErrorMsg(plot::grNotDetected), "Graphics hardware not detected");
}

TEST_F(Graph, InitGraphEntersGraphicsAndRestoreLeaves) {
  platform::ScriptedHost host;  // a fresh host, to count its notifications from zero
  plot::Attach(host);
  // Attaching hands the host the address of the device's own framebuffer, not a copy, so the host
  // sees later drawing without being given it again.
  EXPECT_EQ(host.Graphics(), &plot::Device());
  plot::ResetDevice();
  std::int16_t driver = 0, mode = 0;
  plot::InitGraph(driver, mode, "");
  EXPECT_EQ(plot::GraphResult(), plot::grOk);
  // Both arguments are passed as 0 and filled in by the call: a driver that was found is no longer
  // 0, and the mode agrees with GetGraphMode.
  EXPECT_NE(driver, 0);
  EXPECT_EQ(mode, plot::GetGraphMode());
  EXPECT_TRUE(plot::Device().graphicsMode);
  EXPECT_EQ(plot::GetMaxX(), 639);
  EXPECT_EQ(plot::GetMaxY(), 479);
  plot::RestoreCrtMode();
  EXPECT_FALSE(plot::Device().graphicsMode);
  // One change for entering graphics and one for leaving. The ResetDevice call in between must not
  // notify the host, or the count would be higher.
  EXPECT_EQ(host.GraphicsModeChanges(), 2);
  // The checks above are EXPECT and not ASSERT, so a failure does not return early and skip this
  // line while the local host is being destroyed.
  plot::Attach(host_);  // not left pointing at a host that goes out of scope
}

// Codes without a text of their own, negative or positive, get the general text with the number in
// brackets: -15 lies between known codes, 7 is above zero.
TEST(GraphErrorMsg, EveryText) {
  const std::pair<int, std::string> cases[] = {{0, "No error"},
                                               {-1, "Graphics not installed"},
                                               {-2, "Graphics hardware not detected"},
                                               {-5, "Not enough memory to load driver"},
                                               {-6, "Out of memory in scan fill"},
                                               {-7, "Out of memory in flood fill"},
                                               {-9, "Not enough memory to load font"},
                                               {-10, "Invalid graphics mode for selected driver"},
                                               {-11, "Graphics error"},
                                               {-12, "Graphics I/O error"},
                                               {-14, "Invalid font number"},
                                               {-18, "Invalid version"},
                                               {-15, "Graphics error (-15)"},
                                               {7, "Graphics error (7)"}};
  for (const auto& [code, text] : cases)
    EXPECT_EQ(plot::GraphErrorMsg(static_cast<std::int16_t>(code)), text);
  // These four texts end in a name in brackets. The loop checks only that shape; the lines below
  // fix the words before the bracket, and the whole text for -3 and -13.
  for (const int code : {-3, -4, -8, -13}) {
    const std::string msg = plot::GraphErrorMsg(static_cast<std::int16_t>(code));
    EXPECT_EQ(msg.back(), ')') << msg;
    EXPECT_NE(msg.find(" ("), std::string::npos) << msg;
  }
  EXPECT_EQ(plot::GraphErrorMsg(-3), "Device driver file not found (VOMBER.DRV)");
  EXPECT_EQ(plot::GraphErrorMsg(-13), "Invalid font file (VOMBER.FNT)");
  // rfind with position 0 can match only at the very start, so a result of 0 means the text begins
  // with these words.
  EXPECT_EQ(plot::GraphErrorMsg(-4).rfind("Invalid device driver file (", 0), 0u);
  EXPECT_EQ(plot::GraphErrorMsg(-8).rfind("Font file not found (", 0), 0u);
  EXPECT_EQ(plot::GraphErrorMsg(-13).rfind("Invalid font file (", 0), 0u);
}

TEST_F(Graph, SetGraphModeRestoresDefaults) {
  plot::SetColor(3);
  plot::SetWriteMode(plot::XorPut);
  plot::SetViewPort(100, 100, 110, 110, true);
  plot::OutTextXY(0, 0, "A");
  plot::MoveTo(5, 5);
  // Read after all the drawing above, so the rise checked below can come only from SetGraphMode
  // itself.
  const auto version = fb().version;
  plot::SetGraphMode(plot::GetGraphMode());
  EXPECT_GT(fb().version, version);
  EXPECT_EQ(Lit(fb()), 0);
  EXPECT_TRUE(fb().labels.empty());
  EXPECT_EQ(plot::GetColor(), 15);
  Line(0, 0, 3, 0);  // copy mode, pointer at (0, 0), whole screen
  // The same line again: if exclusive-or were still on, 15 ^ 15 would leave 0 at both ends.
  Line(0, 0, 3, 0);
  EXPECT_EQ(fb().At(0, 0), 15);
  EXPECT_EQ(fb().At(3, 0), 15);
  // With the old viewport still set, this would be offset by (100, 100) and fall off the screen.
  plot::PutPixel(639, 479, 2);
  EXPECT_EQ(fb().At(639, 479), 2);
}

TEST_F(Graph, ViewportOffsetsAndClips) {
  struct Case {
    bool clip;
    int lit;
    int minX, maxX;
  };
  // The line covers 5 to 40 on the diagonal, 36 pixels. Clipping keeps 10 to 20, both edges
  // included, which is 11.
  for (const Case c : {Case{true, 11, 10, 20}, Case{false, 36, 5, 40}}) {
    plot::SetGraphMode(plot::GetGraphMode());
    plot::SetViewPort(10, 10, 20, 20, c.clip);
    Line(-5, -5, 30, 30);  // absolute (5, 5) to (40, 40)
    // Lands at the absolute position (7, 10), left of the viewport. It shows only without clipping
    // and is the one extra pixel added to the count below.
    plot::PutPixel(-3, 0, 4);
    const auto lit = LitSet(fb());
    EXPECT_EQ(static_cast<int>(lit.size()), c.lit + (c.clip ? 0 : 1)) << c.clip;
    for (const auto& [x, y] : lit) {
      if (fb().At(x, y) == 4) continue;
      EXPECT_EQ(x, y);
      EXPECT_GE(x, c.minX);
      EXPECT_LE(x, c.maxX);
    }
    EXPECT_EQ(fb().At(7, 10), c.clip ? 0 : 4);
  }
}

TEST_F(Graph, NothingOutsideTheScreen) {
  plot::SetViewPort(0, 0, 639, 479, false);
  // With viewport clipping off, only the screen bounds the line. Its extent of 60000 in each
  // direction does not fit 16 signed bits, though each end does.
  Line(-30000, -30000, 30000, 30000);
  plot::PutPixel(-1, 5, 15);
  plot::PutPixel(640, 5, 15);
  plot::Circle(0, 0, 3);
  const auto lit = LitSet(fb());
  int diagonal = 0;
  // Only the line's own diagonal is counted, so the circle's other pixels do not matter. The
  // diagonal leaves the screen at the bottom, after 480 rows.
  for (const auto& [x, y] : lit) diagonal += x == y;
  EXPECT_EQ(diagonal, 480);  // (0, 0) .. (479, 479)
  EXPECT_EQ(fb().At(479, 479), 15);
}

TEST_F(Graph, LinesHaveOnePixelPerMajorStepAndHitTheirEnds) {
  // A shallow line, the same one backwards, a steep one going left, a single point and an exact 45
  // degrees. The first has dx 55 and dy 12, hence 56 pixels.
  const int ends[][4] = {
      {5, 5, 60, 17}, {60, 17, 5, 5}, {100, 100, 97, 140}, {3, 9, 3, 9}, {0, 50, 40, 10}};
  for (const auto& e : ends) {
    plot::SetGraphMode(plot::GetGraphMode());
    Line(e[0], e[1], e[2], e[3]);
    const int dx = std::abs(e[2] - e[0]), dy = std::abs(e[3] - e[1]);
    EXPECT_EQ(Lit(fb()), std::max(dx, dy) + 1);
    EXPECT_EQ(fb().At(e[0], e[1]), 15);
    EXPECT_EQ(fb().At(e[2], e[3]), 15);
    // Every pixel lies within half a pixel of the ideal line, measured along the minor axis.
    for (const auto& [x, y] : LitSet(fb())) {
      // The single point has dx and dy both 0 and takes neither branch, which keeps the divisions
      // below from dividing by zero.
      if (dx >= dy && dx > 0) {
        const double ideal = e[1] + double(e[3] - e[1]) * (x - e[0]) / (e[2] - e[0]);
        EXPECT_LE(std::abs(y - ideal), 0.5);
      } else if (dy > 0) {
        const double ideal = e[0] + double(e[2] - e[0]) * (y - e[1]) / (e[3] - e[1]);
        EXPECT_LE(std::abs(x - ideal), 0.5);
      }
    }
  }
}

// Clipping must not move a line's pixels: what a clipped viewport shows is exactly the part of
// the unclipped line inside it.
TEST_F(Graph, ClippingKeepsTheLinesPixels) {
  // A fixed seed gives the same 300 lines on every run, so a failure can be repeated. The low 8
  // bits are dropped because they repeat quickly in this kind of generator; the unsigned
  // arithmetic wraps by definition.
  unsigned seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
  };
  for (int n = 0; n < 300; ++n) {
    // From the origin (320, 240) these ranges become 0..639 and 0..479, so the reference line lies
    // wholly on the screen and is cut by nothing.
    const int x0 = next(640) - 320, y0 = next(480) - 240, x1 = next(640) - 320,
              y1 = next(480) - 240;
    plot::SetGraphMode(plot::GetGraphMode());
    plot::SetViewPort(320, 240, 639, 479, false);
    Line(x0, y0, x1, y1);
    const auto expected = LitSet(fb(), 300, 200, 420, 330);
    plot::SetGraphMode(plot::GetGraphMode());
    plot::SetViewPort(300, 200, 420, 330, true);
    // The second origin is 20 further left and 40 further up, so adding (20, 40) puts the line at
    // the same absolute place: x0 = -320 is 0 both times.
    Line(x0 + 20, y0 + 40, x1 + 20, y1 + 40);
    ASSERT_EQ(LitSet(fb(), 300, 200, 420, 330), expected)
        << x0 << "," << y0 << " " << x1 << "," << y1;
    // The whole screen holds no more lit pixels than the window does, so nothing leaked out past
    // the clipped viewport.
    ASSERT_EQ(Lit(fb()), static_cast<int>(expected.size()));
  }
}

TEST_F(Graph, XorLinesVanishWhenDrawnTwice) {
  plot::OutTextXY(20, 16, "A");  // something underneath, restored afterwards
  // A copy, since fb() refers to the live device and would change with the drawing below.
  const auto under = fb().pixels;
  plot::SetWriteMode(plot::XorPut);
  plot::SetColor(14);
  Line(10, 20, 50, 20);
  Line(30, 5, 30, 40);
  EXPECT_EQ(fb().At(10, 20), 14);
  EXPECT_EQ(fb().At(30, 5), 14);
  EXPECT_EQ(fb().At(30, 20), 0);        // the crossing is drawn over twice
  EXPECT_EQ(fb().At(21, 20), 15 ^ 14);  // over the letter
  plot::PutPixel(70, 70, 9);            // pixels, circles and texts always copy
  plot::PutPixel(70, 70, 9);
  EXPECT_EQ(fb().At(70, 70), 9);
  // Put back to the background by hand, because a pixel is copied and drawing it again would not
  // remove it.
  plot::PutPixel(70, 70, 0);
  Line(10, 20, 50, 20);
  Line(30, 5, 30, 40);
  EXPECT_EQ(fb().pixels, under);
  // A steep and a shallow line of many pixels, each touched exactly once.
  Line(100, 100, 137, 400);
  // The lines are undone in a different order from the drawing. Exclusive-or does not depend on
  // order, so the crossing is restored too.
  Line(0, 300, 639, 311);
  Line(0, 300, 639, 311);
  Line(100, 100, 137, 400);
  EXPECT_EQ(fb().pixels, under);
}

TEST_F(Graph, CircleRadiusZeroIsOnePixel) {
  plot::SetColor(12);
  plot::Circle(50, 60, 0);
  EXPECT_EQ(Lit(fb()), 1);
  EXPECT_EQ(fb().At(50, 60), 12);
}

TEST_F(Graph, CircleExtentFollowsTheAspect) {
  struct Case {
    int w, h, r, ry;
  };
  // The heights are those of a 4:3 screen, r * 4h / (3w) rounded: for 640x350, 10 * 1400 / 1920 is
  // 7.3, so 7; for 640x200, 30 * 800 / 1920 is 12.5, so 13.
  for (const Case c : {Case{640, 480, 10, 10}, Case{640, 350, 10, 7}, Case{640, 200, 30, 13},
                       Case{720, 348, 20, 13}}) {
    plot::ResetDevice(c.w, c.h);
    plot::SetGraphMode(plot::GetGraphMode());
    plot::Circle(100, 100, static_cast<std::uint16_t>(c.r));
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
    for (const auto& [x, y] : LitSet(fb())) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      EXPECT_EQ(fb().At(200 - x, y), 15);  // symmetric about both axes
      EXPECT_EQ(fb().At(x, 200 - y), 15);
    }
    EXPECT_EQ(minX, 100 - c.r) << c.w << "x" << c.h;
    EXPECT_EQ(maxX, 100 + c.r);
    EXPECT_EQ(minY, 100 - c.ry) << c.w << "x" << c.h;
    EXPECT_EQ(maxY, 100 + c.ry);
  }
}

TEST_F(Graph, CirclesClippedAndHuge) {
  plot::SetViewPort(100, 100, 200, 200, true);
  plot::Circle(50, 50, 60000);  // encloses the viewport: nothing of it shows
  // The corners are about 70.7 from the centre and the edges 50, so a radius of 70 shows only a
  // few pixels beside each corner.
  plot::Circle(50, 50, 70);     // crosses the corners of the viewport only partly
  for (const auto& [x, y] : LitSet(fb())) {
    EXPECT_GE(x, 100);
    EXPECT_LE(x, 200);
    EXPECT_GE(y, 100);
    EXPECT_LE(y, 200);
  }
  EXPECT_GT(Lit(fb()), 0);
  plot::SetViewPort(0, 0, 639, 479, true);
  plot::Circle(320, 240, 300);  // cut by the screen's edges
  // The leftmost point is 320 - 300 = 20. The top would be at row -60, so the middle of row 0
  // stays dark.
  EXPECT_EQ(fb().At(20, 240), 15);
  EXPECT_EQ(fb().At(320, 0), 0);
}

TEST_F(Graph, TextLeavesThePointerAndCopies) {
  plot::SetWriteMode(plot::XorPut);
  plot::MoveTo(1, 1);
  plot::OutTextXY(10, 10, "H");
  plot::OutTextXY(10, 10, "H");  // copied, not exclusive-or: still there
  plot::LineTo(1, 3);            // from the pointer set before the text
  EXPECT_EQ(fb().At(1, 1), 15);
  EXPECT_EQ(fb().At(1, 3), 15);
  int lit = 0;
  for (int y = 10; y < 18; ++y)
    for (int x = 10; x < 18; ++x) lit += fb().At(x, y) != 0;
  EXPECT_GT(lit, 10);
  // The three extra pixels are the line from (1, 1) to (1, 3). Anything the text drew outside its
  // 8x8 cell would raise the total.
  EXPECT_EQ(Lit(fb()), lit + 3);
}

TEST_F(Graph, LabelsReplaceAndWipe) {
  plot::SetViewPort(100, 50, 400, 300, true);
  plot::SetColor(14);
  plot::OutTextXY(10, 20, "t =      1.500");
  ASSERT_EQ(fb().labels.size(), 1u);
  EXPECT_EQ(fb().labels[0].x, 110);  // absolute pixels
  EXPECT_EQ(fb().labels[0].y, 70);
  EXPECT_EQ(fb().labels[0].color, 14);
  EXPECT_EQ(fb().labels[0].text, "t =      1.500");
  plot::OutTextXY(10, 40, "other");
  plot::SetColor(11);
  // Its cell covers rows 74 to 81 on the screen and the first label's rows are 70 to 77, so the
  // whole first label goes, not just the covered letters. "other" starts at row 90 and stays.
  plot::OutTextXY(50, 24, "x");  // overlaps the first one's box
  ASSERT_EQ(fb().labels.size(), 2u);
  EXPECT_EQ(fb().labels[0].text, "other");
  EXPECT_EQ(fb().labels[1].text, "x");
  plot::SetColor(0);  // wiping in the background colour removes and adds nothing
  plot::OutTextXY(50, 24, "x");
  ASSERT_EQ(fb().labels.size(), 1u);
  EXPECT_EQ(fb().labels[0].text, "other");
  plot::SetColor(5);
  plot::OutTextXY(-200, 20, "clipped");  // wholly outside the viewport: no pixels, no label
  EXPECT_EQ(fb().labels.size(), 1u);
  // The 30 by 25 positions are 9 pixels apart, so the 8-pixel cells never overlap and 750
  // different labels would remain. Only a limit on the list keeps it within 512.
  for (int i = 0; i < 2000; ++i)
    plot::OutTextXY(static_cast<std::int16_t>((i % 30) * 9),
                    static_cast<std::int16_t>((i / 30) % 25 * 9), "a");
  EXPECT_LE(fb().labels.size(), 512u);
}

TEST_F(Graph, VersionRisesOnEveryDrawing) {
  auto v = fb().version;
  // Each call also moves v up to the current version, so it must be called exactly once after each
  // drawing; a second call would find no rise.
  const auto rises = [&] {
    const bool r = fb().version > v;
    v = fb().version;
    return r;
  };
  plot::PutPixel(1, 1, 3);
  EXPECT_TRUE(rises());
  Line(0, 0, 5, 5);
  EXPECT_TRUE(rises());
  plot::Circle(40, 40, 5);
  EXPECT_TRUE(rises());
  plot::OutTextXY(40, 40, "v");
  EXPECT_TRUE(rises());
  plot::RestoreCrtMode();
  EXPECT_TRUE(rises());
}

// Unlike the checks on lit pixels, the golden comparison covers the size and every pixel's colour,
// so a change of colour alone fails here.
TEST_F(Graph, GoldenShapes) {
  plot::ResetDevice(96, 72);  // square pixels, like 640x480
  plot::SetGraphMode(plot::GetGraphMode());
  plot::SetColor(10);
  for (const int r : {0, 1, 2, 5, 12}) plot::Circle(20, 20, static_cast<std::uint16_t>(r));
  plot::SetColor(9);
  Line(40, 2, 93, 30);
  Line(40, 30, 50, 2);
  plot::SetWriteMode(plot::XorPut);
  plot::SetColor(12);
  Line(60, 2, 60, 40);  // crosses the blue line: the crossing shows blue ^ red
  plot::SetViewPort(10, 44, 60, 70, true);
  plot::SetColor(14);
  // The centre is at (20, 54) on the screen, so the viewport cuts the circle on its left, top and
  // bottom. Exclusive-or is still set but does not affect circles.
  plot::Circle(10, 10, 20);
  golden::ExpectPicture(fb(), "shapes");
}

TEST_F(Graph, GoldenAspectCircles) {
  // One tenth of 640x350 in both directions, so the aspect is the same. The larger circle is 14
  // wide but about 10 high each way from row 17, and fits the 35 rows.
  plot::ResetDevice(64, 35);  // the pixel shape of 640x350
  plot::SetGraphMode(plot::GetGraphMode());
  plot::Circle(16, 17, 14);
  plot::SetColor(11);
  plot::Circle(48, 17, 8);
  golden::ExpectPicture(fb(), "aspect_circles");
}

TEST_F(Graph, GoldenText) {
  // Room for 25 characters across and exactly the six 8-pixel rows drawn below.
  plot::ResetDevice(200, 48);
  plot::SetGraphMode(plot::GetGraphMode());
  plot::SetColor(15);
  plot::OutTextXY(0, 0, " !\"#$%&'()*+,-./0123");
  plot::OutTextXY(0, 8, "456789:;<=>?@ABCDEFG");
  plot::OutTextXY(0, 16, "HIJKLMNOPQRSTUVWXYZ[");
  plot::OutTextXY(0, 24, "\\]^_`abcdefghijklmno");
  // A hex escape runs on over every hex digit that follows, so a letter from a to f or a digit
  // placed straight after one would become part of it.
  plot::OutTextXY(0, 32, "pqrstuvwxyz{|}~\x91\x9b\x86\x92\x9d");
  plot::SetColor(14);
  plot::OutTextXY(0, 40, "\x8f t =   -20.000 \x7f");
  golden::ExpectPicture(fb(), "text");
}

}  // namespace
