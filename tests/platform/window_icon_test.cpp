// The window's icon, drawn from the shapes of packaging/vomber.svg: at the places of the drawing
// the colours of its shapes, transparent outside the rounded square, smoothed only at edges.
#include "platform/window/window_icon.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WindowIcon, TheDrawingsShapesInTheirColours) {
  constexpr int kSize = 128;  // a pixel a unit of the drawing
  const std::vector<std::uint32_t> icon = WindowIconPixels(kSize);
  ASSERT_EQ(icon.size(), static_cast<std::size_t>(kSize * kSize));
  // The pixel holding the drawing's point (x, y), in its units.
  const auto at = [&](double x, double y) {
    return icon[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)];
  };
  EXPECT_EQ(at(1, 1), 0u) << "outside the square";
  EXPECT_EQ(at(5, 5), 0u) << "outside the rounded corner";
  EXPECT_EQ(at(40, 60), 0xFF0000AAu) << "the blue screen";
  EXPECT_EQ(at(78, 64), 0xFF55FF55u) << "the heavy body";
  EXPECT_EQ(at(84, 32), 0xFF55FFFFu) << "the light body";
  EXPECT_EQ(at(60, 12), 0xFFFFFF55u) << "the frame";
  EXPECT_EQ(at(14, 64), 0xFFFFFF55u) << "a tick";
  // The rounded corners' edge pixels are partly covered; at the size the window gives it too.
  for (const int size : {kSize, 64}) {
    const std::vector<std::uint32_t> pixels = WindowIconPixels(size);
    int partial = 0;
    for (const std::uint32_t p : pixels) partial += (p >> 24) > 0 && (p >> 24) < 255;
    EXPECT_GT(partial, 0) << size;
  }
  EXPECT_TRUE(WindowIconPixels(0).empty());
}

}  // namespace
}  // namespace platform
