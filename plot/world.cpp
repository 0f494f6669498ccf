// The world window: the mapping of world points onto device pixels inside the frame, and the
// World drawing procedures. A point whose device coordinate does not fit in 16 signed bits is
// skipped, and the pointer is then unknown until the next point that fits.
#include "plot/world.h"

#include <cmath>
#include <limits>

#include "plot/graph.h"

namespace plot {

namespace {

using real6::Real6;

// Whether the device pointer stands at the last world point given; false after a skipped point.
bool pointerValid = true;

// Round half to even, as RoundHalfEven, by rintl: the rounding mode is never changed from
// nearest-even, and rintl costs a tenth of nearbyintl, which saves and restores the FPU state on
// every call. One pixel per body per step goes through here.
long double RoundEven(long double v) { return std::rintl(v); }

// A whole number within 16 bits, narrowed through double (exact for it): a plain cast from long
// double switches the x87 control word, which stalls right after a simulation step, and lrintl
// is a library call here.
std::int16_t WholeToInt16(long double v) {
  return static_cast<std::int16_t>(static_cast<int>(static_cast<double>(v)));
}

bool Fits16(long double v) {
  return v >= std::numeric_limits<std::int16_t>::min() &&
         v <= std::numeric_limits<std::int16_t>::max();  // false for NaN
}

// X = Round((x - ksXmin) * ksXscale - 1.0), Y = ksHeight - Round((y - ksYmin) * ksYscale + 1.0),
// in extended precision, X first. False when either does not fit the device's coordinates.
bool DevicePoint(Real6 x, Real6 y, std::int16_t& X, std::int16_t& Y) {
  const KsState& ks = Ks();
  const long double dx = RoundEven((static_cast<long double>(x) - ks.ksXmin) * ks.ksXscale - 1.0L);
  const long double dy = static_cast<long double>(ks.ksHeight) -
                         RoundEven((static_cast<long double>(y) - ks.ksYmin) * ks.ksYscale + 1.0L);
  if (!Fits16(dx) || !Fits16(dy)) return false;
  X = WholeToInt16(dx);
  Y = WholeToInt16(dy);
  return true;
}

}  // namespace

KsState& Ks() {
  static KsState state;
  return state;
}

void WorldMoveTo(Real6 x, Real6 y) {
  std::int16_t X = 0, Y = 0;
  pointerValid = DevicePoint(x, y, X, Y);
  if (pointerValid) MoveTo(X, Y);
}

// A line from an unknown pointer is not drawn; its end point becomes the pointer, so that the
// rest of a path is drawn again.
void WorldLineTo(Real6 x, Real6 y) {
  std::int16_t X = 0, Y = 0;
  if (!DevicePoint(x, y, X, Y)) {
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
  if (DevicePoint(x, y, X, Y)) PutPixel(X, Y, color);
}

void WorldOutTextXY(Real6 x, Real6 y, std::string_view text) {
  std::int16_t X = 0, Y = 0;
  if (DevicePoint(x, y, X, Y)) OutTextXY(X, Y, text);
}

// R = Round(r * ksXscale) with no offset; a radius the device cannot take (negative, or beyond
// 16 unsigned bits) draws nothing.
void WorldCircle(Real6 x, Real6 y, Real6 r) {
  std::int16_t X = 0, Y = 0;
  if (!DevicePoint(x, y, X, Y)) return;
  const long double R = RoundEven(static_cast<long double>(r) * Ks().ksXscale);
  if (!(R >= 0.0L && R <= std::numeric_limits<std::uint16_t>::max())) return;
  Circle(X, Y, static_cast<std::uint16_t>(static_cast<int>(static_cast<double>(R))));
}

}  // namespace plot
