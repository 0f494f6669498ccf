// The window's placement of the picture at any window size (4:3 kept, centred, the whole factor
// of the sharp step), and the shrinking for a small window that keeps every lit pixel.
#include "platform/window/picture_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::FitPicture;
using platform::PictureFit;

TEST(FitPicture, AsLargeAsFitsAtTheOwnAspectCentred) {
  struct Case {
    int windowWidth, windowHeight, pictureWidth, pictureHeight;
    PictureFit fit;
  };
  const std::vector<Case> cases = {
      {640, 480, 640, 480, {0, 0, 640, 480, 1}},
      {1280, 1100, 640, 480, {0, 70, 1280, 960, 2}},     // whole factor, bars above and below
      {1200, 900, 640, 480, {0, 0, 1200, 900, 1}},       // a projector: smoothed from 1x
      {1600, 1200, 640, 480, {0, 0, 1600, 1200, 2}},     // fullscreen: smoothed from 2x
      {1400, 1000, 640, 480, {33, 0, 1333, 1000, 2}},    // wide: bars left and right
      {700, 1100, 640, 480, {0, 287, 700, 525, 1}},      // tall
      {320, 240, 640, 480, {0, 0, 320, 240, 0}},         // smaller than the picture
      {1280, 960, 640, 350, {0, 130, 1280, 700, 2}},     // another mode's shape
      {0, 480, 640, 480, {0, 0, 0, 0, 0}},               // a window with no area yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.windowWidth, c.windowHeight, c.pictureWidth, c.pictureHeight), c.fit)
        << c.windowWidth << "x" << c.windowHeight << " for " << c.pictureWidth << "x" << c.pictureHeight;
  }
}

// One-pixel lines on every other row and column, and one lone point: shrunk to 45 % none of them
// disappears, and a box holding two colours takes the one most of its lit pixels have.
TEST(ShrinkPicture, EveryLitPixelStaysVisible) {
  platform::Framebuffer fb;
  for (int y = 0; y < fb.height; y += 2)
    for (int x = 0; x < fb.width; ++x) fb.pixels[static_cast<std::size_t>(y) * fb.width + x] = 12;
  std::vector<std::uint32_t> argb;
  platform::ShrinkPicture(fb, 288, 216, argb);
  ASSERT_EQ(argb.size(), 288u * 216u);
  for (std::uint32_t pixel : argb) ASSERT_EQ(pixel, 0xFF000000u | platform::kPalette[12]);

  platform::Framebuffer point;
  point.pixels[static_cast<std::size_t>(301) * point.width + 417] = 15;
  point.pixels[static_cast<std::size_t>(300) * point.width + 416] = 10;
  point.pixels[static_cast<std::size_t>(300) * point.width + 417] = 10;
  platform::ShrinkPicture(point, 320, 240, argb);
  int lit = 0;
  for (std::uint32_t pixel : argb) lit += pixel != 0xFF000000u;
  EXPECT_EQ(lit, 1);
  EXPECT_EQ(argb[150 * 320 + 208], 0xFF000000u | platform::kPalette[10]);
}

}  // namespace
