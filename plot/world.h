// The world window: world coordinates (x right, y up) mapped onto the inside of the frame that
// DrawKS set, and the drawing procedures that work in them.
#pragma once

#include <cstdint>
#include <string_view>

#include "real6/real6.h"

namespace plot {

struct KsState {
  std::int16_t ksMaxX = 0, ksMaxY = 0;
  real6::Real6 ksXmin, ksYmin;
  real6::Real6 ksXmax, ksYmax;
  real6::Real6 ksXrange, ksYrange;
  real6::Real6 ksXscale, ksYscale;
  std::int16_t ksLeft = 0, ksTop = 0, ksRight = 0, ksBottom = 0;
  std::int16_t ksWidth = 0, ksHeight = 0;
};

// The library's state; only DrawKS writes it (tests may set it directly).
KsState& Ks();

// Points whose device coordinate does not fit in 16 signed bits (or are not finite) are skipped.
// A line to a skipped point, or from one, is not drawn; a line to a point that fits after a
// skipped one only moves the pointer there, so the rest of a path is drawn again.
void WorldMoveTo(real6::Real6 x, real6::Real6 y);
void WorldLineTo(real6::Real6 x, real6::Real6 y);
void WorldPutPixel(real6::Real6 x, real6::Real6 y, std::uint16_t color);
void WorldOutTextXY(real6::Real6 x, real6::Real6 y, std::string_view text);
void WorldCircle(real6::Real6 x, real6::Real6 y, real6::Real6 r);

}  // namespace plot
