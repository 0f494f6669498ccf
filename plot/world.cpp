// The world window: the mapping of world points onto device pixels inside the frame, and the
// World drawing procedures. A point whose device coordinate does not fit in 16 signed bits is
// skipped, and the pointer is then unknown until the next point that fits.
#include "plot/world.h"

#include <cstdint>
#include <limits>

#include "plot/graph.h"
#include "real6/extended.h"

namespace plot {

namespace {

using real6::Real6;

// Whether the device pointer stands at the last world point given; false after a skipped point.
bool pointerValid = true;

}  // namespace

constinit KsState detail::ksState;

void WorldPutPixel(Real6 x, Real6 y, std::uint16_t color) {
  std::int16_t X = 0, Y = 0;
  if (WorldDevicePoint(x, y, X, Y)) PutPixel(X, Y, color);
}

bool WorldPicturePlace(Real6 x, Real6 y, float& X, float& Y) {
  const KsState& ks = Ks();
  std::int16_t dx = 0, dy = 0;
  if (ks.ksWidth <= 0 || ks.ksHeight <= 0 || !WorldDevicePoint(x, y, dx, dy)) return false;
  // The run's viewport starts one pixel inside the frame's lines.
  const int px = ks.ksLeft + 1 + dx;
  const int py = ks.ksTop + 1 + dy;
  if (px < ks.ksLeft + 1 || px > ks.ksRight - 1 || py < ks.ksTop + 1 || py > ks.ksBottom - 1) return false;
  X = static_cast<float>(px) + 0.5F;
  Y = static_cast<float>(py) + 0.5F;
  return true;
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

void WorldOutTextXY(Real6 x, Real6 y, std::string_view text) {
  std::int16_t X = 0, Y = 0;
  if (WorldDevicePoint(x, y, X, Y)) OutTextXY(X, Y, text);
}

// R = Round(r * ksXscale) with no offset; a radius the device cannot take (negative, or beyond
// 16 unsigned bits) draws nothing.
void WorldCircle(Real6 x, Real6 y, Real6 r) {
  std::int16_t X = 0, Y = 0;
  if (!WorldDevicePoint(x, y, X, Y)) return;
  std::int64_t R = 0;
  if (!WorldRadiusQuick(r, R)) R = RoundToInt32(static_cast<real6::Extended>(r) * Ks().ksXscale);
  if (R < 0 || R > std::numeric_limits<std::uint16_t>::max()) return;  // INT32_MIN included
  Circle(X, Y, static_cast<std::uint16_t>(R));
}

}  // namespace plot
