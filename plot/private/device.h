// The graphics device's state, shared by the files that draw into it: the framebuffer, colours,
// write mode, viewport and the clip rectangle that follows from them. Internal to plot/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/display.h"
#include "platform/host.h"
#include "plot/graph.h"
#include "real6/extended.h"

namespace plot::detail {

// The driver numbers this device reports; one mode per screen size.
inline constexpr std::int16_t kDriverVga = 9;
inline constexpr std::int16_t kDriverHercules = 7;

struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; empty when x1 > x2 or y1 > y2
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct DeviceState {
  platform::Framebuffer fb;
  platform::Host* host = nullptr;
  std::int16_t result = grOk;
  std::int16_t driver = kDriverVga;
  std::int16_t mode = 2;
  std::uint8_t bkColor = 0;
  std::uint8_t color = 15;
  int writeMode = CopyPut;
  int vpX1 = 0, vpY1 = 0, vpX2 = 639, vpY2 = 479;
  bool vpClip = true;
  Rect clip{0, 0, 639, 479};  // absolute pixels that may be drawn: screen, or screen and viewport
  int curX = 0, curY = 0;     // the pointer, viewport-relative
  real6::Extended aspect = 1.0_ext;  // vertical radius of a circle per unit of horizontal radius
};

DeviceState& Dev();

// Absolute pixel, already known to lie inside the clip rectangle.
inline void Plot(DeviceState& d, int x, int y, std::uint8_t c) {
  d.fb.pixels[static_cast<std::size_t>(y) * d.fb.width + x] = c;
}

inline void PlotClipped(DeviceState& d, int x, int y, std::uint8_t c) {
  if (d.clip.Contains(x, y)) Plot(d, x, y, c);
}

}  // namespace plot::detail
