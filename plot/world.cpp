// The world window: the mapping of world points onto device pixels inside the frame, and the
// World drawing procedures. A point whose device coordinate does not fit in 16 signed bits is
// skipped, and the pointer is then unknown until the next point that fits.
#include "plot/world.h"

#include <cstdint>
#include <limits>

#include "plot/graph.h"

namespace plot {

namespace {

using real6::Real6;

// Whether the device pointer stands at the last world point given; false after a skipped point.
bool pointerValid = true;

bool Fits16(std::int64_t v) {
  return v >= std::numeric_limits<std::int16_t>::min() &&
         v <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

// fistp rounds in the FPU's rounding mode, nearest-even, which nothing here changes, and gives
// the integer indefinite (INT32_MIN) for NaN and out-of-range values. Rounding and narrowing in
// one instruction keeps one pixel per body per step cheap: rintl, range tests on the extended
// value and a narrowing through double make a chain twice as long, and lrintl is a library call.
std::int32_t RoundToInt32(long double v) {
  std::int32_t r;
  __asm__("fistpl %0" : "=m"(r) : "t"(v) : "st");
  return r;
}

// X = Round((x - ksXmin) * ksXscale - 1.0), Y = ksHeight - Round((y - ksYmin) * ksYscale + 1.0),
// in extended precision, X first. A rounding beyond 32 bits (INT32_MIN) makes either fall
// outside 16 bits too.
bool WorldDevicePoint(Real6 x, Real6 y, std::int16_t& X, std::int16_t& Y) {
  const KsState& ks = Ks();
  const std::int64_t dx =
      RoundToInt32((static_cast<long double>(x) - ks.ksXmin) * ks.ksXscale - 1.0L);
  const std::int64_t dy =
      ks.ksHeight - std::int64_t{RoundToInt32((static_cast<long double>(y) - ks.ksYmin) *
                                                   ks.ksYscale + 1.0L)};
  if (!Fits16(dx) || !Fits16(dy)) return false;
  X = static_cast<std::int16_t>(dx);
  Y = static_cast<std::int16_t>(dy);
  return true;
}

KsState& Ks() {
  static KsState state;
  return state;
}

void WorldMoveTo(Real6 x, Real6 y) {
  std::int16_t X = 0, Y = 0;
  pointerValid = WorldDevicePoint(x, y, X, Y);
  if (pointerValid) MoveTo(X, Y);
}

// A line from an unknown pointer is not drawn; its end point becomes the pointer, so that the
// rest of a path is drawn again.
void WorldLineTo(Real6 x, Real6 y) {
  std::int16_t X = 0, Y = 0;
  if (!WorldDevicePoint(x, y, X, Y)) {
    pointerValid = false;
    return;
  }
  if (pointerValid) {
    LineTo(X, Y);
  } else {
    MoveTo(X, Y);
    pointerValid = true;
  }
}

void WorldPutPixel(Real6 x, Real6 y, std::uint16_t color) {
  std::int16_t X = 0, Y = 0;
  if (WorldDevicePoint(x, y, X, Y)) PutPixel(X, Y, color);
}

void WorldOutTextXY(Real6 x, Real6 y, std::string_view text) {
  std::int16_t X = 0, Y = 0;
  if (WorldDevicePoint(x, y, X, Y)) OutTextXY(X, Y, text);
}

// R = Round(r * ksXscale) with no offset; a radius the device cannot take (negative, or beyond
// 16 unsigned bits) draws nothing.
void WorldCircle(Real6 x, Real6 y, Real6 r) {
  std::int16_t X = 0, Y = 0;
  if (!WorldDevicePoint(x, y, X, Y)) return;
  const std::int32_t R = RoundToInt32(static_cast<long double>(r) * Ks().ksXscale);
  if (R < 0 || R > std::numeric_limits<std::uint16_t>::max()) return;  // INT32_MIN included
  Circle(X, Y, static_cast<std::uint16_t>(R));
}

}  // namespace plot
