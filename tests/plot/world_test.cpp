// The world window: the pixel formulas with their one-pixel offsets and half-even rounding, the
// edges on the frame's lines, the circle radius, and points beyond the device's 16-bit range.
#include "plot/world.h"

#include <gtest/gtest.h>

#include "plot/graph.h"
#include "real6/extended.h"

namespace {

using real6::Real6;

class World : public testing::Test {
 protected:
  // The 640x480 frame with ksXmin = 0 and ksXrange = ksWidth (one pixel a unit along x), and a
  // y scale of 2 pixels a unit; the viewport inside the frame as DrawKS leaves it.
  void SetUp() override {
    plot::ResetDevice(640, 480);
    plot::SetGraphMode(plot::GetGraphMode());
    plot::KsState& ks = plot::Ks();
    ks = plot::KsState{};
    ks.ksMaxX = 639, ks.ksMaxY = 479;
    ks.ksLeft = 96, ks.ksTop = 40, ks.ksRight = 607, ks.ksBottom = 439;
    ks.ksWidth = 511, ks.ksHeight = 399;
    ks.ksXmin = 0, ks.ksXmax = 511, ks.ksXrange = 511, ks.ksXscale = 1;
    ks.ksYmin = -50, ks.ksYmax = 149.5_ext, ks.ksYrange = 199.5_ext, ks.ksYscale = 2;
    plot::SetViewPort(97, 41, 606, 438, false);  // unclipped, to see what lands on the lines
  }
  std::uint8_t At(int x, int y) const { return plot::Device().At(x, y); }
  int Lit() const {
    int n = 0;
    for (const auto p : plot::Device().pixels) n += p != 0;
    return n;
  }
};

TEST_F(World, PointsLandOnTheirColumnsAndRows) {
  plot::WorldPutPixel(100, 0, 9);  // X = 99, absolute column ksLeft + 100
  EXPECT_EQ(At(196, 439 - 100), 9);
  // The window's edges fall on the frame's lines.
  plot::WorldPutPixel(0, -50, 10);
  EXPECT_EQ(At(96, 439), 10);
  plot::WorldPutPixel(511, 149.5_ext, 11);
  EXPECT_EQ(At(607, 40), 11);
  EXPECT_EQ(Lit(), 3);
}

TEST_F(World, EdgesAreClippedOnceInsideTheFrame) {
  plot::SetViewPort(97, 41, 606, 438, true);
  plot::WorldPutPixel(0, 0, 9);        // on the left line
  plot::WorldPutPixel(511, 0, 9);      // on the right line
  plot::WorldPutPixel(20, -50, 9);     // on the bottom line
  plot::WorldPutPixel(20, 149.5_ext, 9);  // on the top line
  EXPECT_EQ(Lit(), 0);
  plot::WorldPutPixel(1, -49.5_ext, 9);  // the first pixel inside
  EXPECT_EQ(At(97, 438), 9);
}

TEST_F(World, HalvesRoundToEven) {
  // x - 1 is 99.5 and 100.5: both give X = 100; y + 1 is 2.5 and 3.5 (scale 2): 2 and 4.
  plot::WorldPutPixel(100.5_ext, -49.25_ext, 1);
  plot::WorldPutPixel(101.5_ext, -48.75_ext, 2);
  EXPECT_EQ(At(197, 41 + 399 - 2), 1);
  EXPECT_EQ(At(197, 41 + 399 - 4), 2);
  EXPECT_EQ(Lit(), 2);
}

TEST_F(World, LinesAndTextGoThroughThePointer) {
  plot::WorldMoveTo(10, 0);
  plot::WorldLineTo(20, 0);
  const int row = 41 + 399 - 101;
  for (int x = 106; x <= 116; ++x) EXPECT_EQ(At(x, row), 15) << x;
  EXPECT_EQ(Lit(), 11);
  plot::WorldOutTextXY(200, 100, "t = 1");
  ASSERT_EQ(plot::Device().labels.size(), 1u);
  EXPECT_EQ(plot::Device().labels[0].x, 97 + 199);
  EXPECT_EQ(plot::Device().labels[0].y, 41 + 399 - 301);
}

TEST_F(World, CircleRadiusUsesTheXScaleOnly) {
  plot::Ks().ksXscale = 3;
  plot::WorldCircle(50, 0, 0);  // radius 0 is one pixel
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(At(97 + 149, 41 + 399 - 101), 15);
  plot::WorldCircle(50, 0, 2.5_ext);  // R = Round(7.5) = 8, whatever ksYscale is
  EXPECT_EQ(At(97 + 149 + 8, 41 + 399 - 101), 15);
  EXPECT_EQ(At(97 + 149 - 8, 41 + 399 - 101), 15);
  EXPECT_EQ(At(97 + 149, 41 + 399 - 101 - 8), 15);
  plot::WorldCircle(50, 0, -1);  // a negative radius draws nothing
  plot::WorldCircle(50, 0, 1e9_ext);
  EXPECT_EQ(At(97 + 149 + 3, 41 + 399 - 101), 0);
}

TEST_F(World, PointsBeyondSixteenBitsAreSkipped) {
  plot::SetViewPort(97, 41, 606, 438, true);
  const real6::Extended far = 40000;  // X = 39999: does not fit
  plot::WorldPutPixel(far, 0, 9);
  plot::WorldPutPixel(100, -1e30_ext, 9);
  plot::WorldCircle(far, 0, 39950);  // its left side would cross the frame
  plot::WorldOutTextXY(-far, 0, "x");
  EXPECT_EQ(Lit(), 0);
  EXPECT_TRUE(plot::Device().labels.empty());

  // A line to or from a skipped point draws nothing ...
  plot::WorldMoveTo(100, 0);
  plot::WorldLineTo(far, 0);
  plot::WorldMoveTo(far, 0);
  plot::WorldLineTo(100, 10);
  EXPECT_EQ(Lit(), 0);
  // ... and the path goes on from the next point that fits.
  plot::WorldLineTo(110, 10);
  EXPECT_EQ(Lit(), 11);
  plot::WorldMoveTo(far, 0);
  plot::WorldMoveTo(200, 0);
  plot::WorldLineTo(200, 5);
  EXPECT_EQ(Lit(), 11 + 11);
  // The largest coordinate that fits is drawn (clipped here, far off the frame).
  plot::WorldMoveTo(32768, 0);  // X = 32767
  plot::WorldLineTo(32768, 0);
  EXPECT_EQ(Lit(), 22);
}

TEST_F(World, NonFiniteCoordinatesAreSkipped) {
  const Real6 inf = real6::Infinity();
  plot::WorldPutPixel(inf, 0, 9);
  plot::WorldPutPixel(0, Real6(real6::QuietNaN()), 9);
  plot::WorldMoveTo(inf, 0);
  plot::WorldLineTo(10, 0);
  EXPECT_EQ(Lit(), 0);
}

}  // namespace
