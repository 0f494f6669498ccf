// The icon's shapes in the 128x128 units of its drawing, painted in the drawing's order; each
// pixel averages 16 samples, so that the small bitmap keeps the round bodies round.
#include "platform/window/window_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kYellow = 0xFFFF55;
constexpr std::uint32_t kCyan = 0x55FFFF;
constexpr std::uint32_t kGreen = 0x55FF55;

struct Circle {
  double x, y, r;
};

// The light body's earlier places.
constexpr std::array<Circle, 15> kTrail = {{{104, 64, 2.2},   {101.6, 76.5, 2.2}, {94.5, 87.6, 2.2},
                                            {83.5, 95.8, 2.2}, {70, 100, 2.2},     {56, 99.6, 2.2},
                                            {43.7, 95, 2.2},   {34, 87, 2.2},      {27.9, 76.6, 2.2},
                                            {26, 64, 2.2},     {27.9, 51.4, 2.2},  {34, 41, 2.2},
                                            {43.7, 33, 2.2},   {56, 28.4, 2.2},    {70, 28, 2.2}}};

bool In(const Circle& c, double x, double y) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= c.r * c.r; }

bool InBox(double x, double y, double x0, double y0, double x1, double y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// The square from 4 to 124 with corners of radius 14.
bool InScreen(double x, double y) {
  if (!InBox(x, y, 4, 4, 124, 124)) return false;
  const double cx = std::clamp(x, 18.0, 110.0);
  const double cy = std::clamp(y, 18.0, 110.0);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 14.0 * 14.0;
}

// The frame: a 3-unit line along the square from 12 to 116; the ticks: 2-unit lines 6 long
// inward from the middle of each side.
bool InFrameOrTick(double x, double y) {
  const bool outer = InBox(x, y, 10.5, 10.5, 117.5, 117.5);
  const bool inner = InBox(x, y, 13.5, 13.5, 114.5, 114.5);
  if (outer && !inner) return true;
  return InBox(x, y, 12, 63, 18, 65) || InBox(x, y, 110, 63, 116, 65) || InBox(x, y, 63, 12, 65, 18) ||
         InBox(x, y, 63, 110, 65, 116);
}

// The colour at a point of the drawing, and whether anything is there.
bool ColourAt(double x, double y, std::uint32_t& rgb) {
  if (!InScreen(x, y)) return false;
  rgb = kBlue;
  if (InFrameOrTick(x, y)) rgb = kYellow;
  for (const Circle& c : kTrail)
    if (In(c, x, y)) rgb = kCyan;
  if (In({84, 32, 7}, x, y)) rgb = kCyan;
  if (In({78, 64, 14}, x, y)) rgb = kGreen;
  return true;
}

}  // namespace

std::vector<std::uint32_t> WindowIconPixels(int size) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(std::max(size, 0)) * static_cast<std::size_t>(std::max(size, 0)));
  if (size <= 0) return argb;
  constexpr int kSamples = 4;
  const double unit = 128.0 / size;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      int covered = 0;
      int r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          std::uint32_t rgb = 0;
          if (!ColourAt((px + (sx + 0.5) / kSamples) * unit, (py + (sy + 0.5) / kSamples) * unit, rgb)) continue;
          ++covered;
          r += static_cast<int>(rgb >> 16);
          g += static_cast<int>((rgb >> 8) & 0xFF);
          b += static_cast<int>(rgb & 0xFF);
        }
      }
      if (covered == 0) continue;
      const auto alpha = static_cast<std::uint32_t>(covered * 255 / (kSamples * kSamples));
      argb[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)] =
          alpha << 24 | static_cast<std::uint32_t>(r / covered) << 16 | static_cast<std::uint32_t>(g / covered) << 8 |
          static_cast<std::uint32_t>(b / covered);
    }
  }
  return argb;
}

}  // namespace platform
