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
// Round as the device mapping does: the nearest integer, an exact half to the even one, as 32
// signed bits; INT32_MIN for NaN and for a value whose rounding lies beyond the 32-bit range.
std::int32_t RoundToInt32(long double v);

// The device pixel of a world point as the procedures below map it; false for a point they skip.
// WorldPutPixel is this and PutPixel. A caller that draws many points does better to work out
// all their device points before the first PutPixel: a pixel store whose address comes late
// holds up the arithmetic behind it.
bool WorldDevicePoint(real6::Real6 x, real6::Real6 y, std::int16_t& X, std::int16_t& Y);

void WorldMoveTo(real6::Real6 x, real6::Real6 y);
void WorldLineTo(real6::Real6 x, real6::Real6 y);
void WorldPutPixel(real6::Real6 x, real6::Real6 y, std::uint16_t color);
void WorldOutTextXY(real6::Real6 x, real6::Real6 y, std::string_view text);
void WorldCircle(real6::Real6 x, real6::Real6 y, real6::Real6 r);

}  // namespace plot
