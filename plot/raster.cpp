// Lines and circles on the graphics device: Bresenham lines clipped exactly before they are
// drawn, in copy or exclusive-or mode, and midpoint circles and ellipses for the screen's aspect.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "plot/private/device.h"
#include "plot/graph.h"
#include "real6/extended.h"

namespace plot {

using detail::DeviceState;
using detail::Dev;
using detail::Plot;
using detail::PlotClipped;
using detail::Rect;

namespace {

// ---- Lines ------------------------------------------------------------------------------

// Division rounding towards minus and plus infinity, for b > 0.
inline long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// A Bresenham line from (x0, y0) to (x1, y1), absolute. Pixel i along the major axis has minor
// offset floor((2*i*dminor + dmajor) / (2*dmajor)), so the range of i that falls inside the clip
// rectangle is found exactly and only those pixels are visited: clipping never changes which
// pixels a line has, and far-off lines cost nothing.
void DrawLine(DeviceState& d, long long x0, long long y0, long long x1, long long y1) {
  const Rect& c = d.clip;
  if (c.x1 > c.x2 || c.y1 > c.y2) return;
  const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  // Major coordinate a, minor coordinate b, and the clip bounds along each.
  const long long a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const long long da = xMajor ? x1 - x0 : y1 - y0, db = xMajor ? y1 - y0 : x1 - x0;
  const long long aLo = xMajor ? c.x1 : c.y1, aHi = xMajor ? c.x2 : c.y2;
  const long long bLo = xMajor ? c.y1 : c.x1, bHi = xMajor ? c.y2 : c.x2;
  const long long sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
  const long long n = std::llabs(da), m = std::llabs(db);

  // i range from the major axis: a0 + sa*i within [aLo, aHi].
  long long iLo = sa > 0 ? aLo - a0 : a0 - aHi;
  long long iHi = sa > 0 ? aHi - a0 : a0 - aLo;
  iLo = std::max(iLo, 0LL);
  iHi = std::min(iHi, n);
  // Minor offsets allowed: b0 + sb*k within [bLo, bHi].
  const long long kLo = sb > 0 ? bLo - b0 : b0 - bHi;
  const long long kHi = sb > 0 ? bHi - b0 : b0 - bLo;
  if (m == 0) {
    if (kLo > 0 || kHi < 0) return;
  } else {
    // offset(i) >= kLo  <=>  i >= ((2*kLo - 1) * n) / (2*m); offset(i) <= kHi likewise.
    iLo = std::max(iLo, CeilDiv((2 * kLo - 1) * n, 2 * m));
    iHi = std::min(iHi, CeilDiv((2 * kHi + 1) * n, 2 * m) - 1);
  }
  if (iLo > iHi) return;

  const long long den = 2 * std::max(n, 1LL);
  long long num = 2 * iLo * m + std::max(n, 1LL);  // offset = num / den, kept incrementally
  long long k = num / den;
  num -= k * den;
  const std::uint8_t col = d.color & 15;
  const bool xorMode = d.writeMode == XorPut;
  for (long long i = iLo; i <= iHi; ++i) {
    const long long a = a0 + sa * i, b = b0 + sb * k;
    const int px = static_cast<int>(xMajor ? a : b), py = static_cast<int>(xMajor ? b : a);
    std::uint8_t& p = d.fb.pixels[static_cast<std::size_t>(py) * d.fb.width + px];
    p = xorMode ? static_cast<std::uint8_t>(p ^ col) : col;
    num += 2 * m;
    if (num >= den) {
      num -= den;
      ++k;
    }
  }
}

// ---- Circles ----------------------------------------------------------------------------

// The four points of an outline that share one quadrant offset, absolute centre (cx, cy).
inline void Plot4(DeviceState& d, int cx, int cy, int dx, int dy, std::uint8_t c) {
  PlotClipped(d, cx + dx, cy + dy, c);
  PlotClipped(d, cx - dx, cy + dy, c);
  PlotClipped(d, cx + dx, cy - dy, c);
  PlotClipped(d, cx - dx, cy - dy, c);
}

// Midpoint circle: eight-fold symmetric, for square pixels.
void DrawRound(DeviceState& d, int cx, int cy, int r, std::uint8_t c) {
  int x = r, y = 0;
  long long err = 1 - r;
  while (y <= x) {
    Plot4(d, cx, cy, x, y, c);
    Plot4(d, cx, cy, y, x, c);
    ++y;
    if (err < 0) {
      err += 2LL * y + 1;
    } else {
      --x;
      err += 2LL * (y - x) + 1;
    }
  }
}

// Midpoint ellipse with horizontal radius rx and vertical radius ry (both > 0). The decision
// terms reach rx^2 * ry^2, beyond 64 bits for the largest radii.
__extension__ typedef __int128 Wide;

void DrawEllipse(DeviceState& d, int cx, int cy, Wide rx, Wide ry, std::uint8_t c) {
  const Wide rx2 = rx * rx, ry2 = ry * ry;
  Wide x = 0, y = ry;
  Wide px = 0, py = 2 * rx2 * y;
  Wide p = ry2 - rx2 * ry + rx2 / 4;  // region 1: slope above -1
  while (px < py) {
    Plot4(d, cx, cy, static_cast<int>(x), static_cast<int>(y), c);
    ++x;
    px += 2 * ry2;
    if (p < 0) {
      p += ry2 + px;
    } else {
      --y;
      py -= 2 * rx2;
      p += ry2 + px - py;
    }
  }
  p = ry2 * (2 * x + 1) * (2 * x + 1) / 4 + rx2 * (y - 1) * (y - 1) - rx2 * ry2;
  while (y >= 0) {  // region 2
    Plot4(d, cx, cy, static_cast<int>(x), static_cast<int>(y), c);
    --y;
    py -= 2 * rx2;
    if (p > 0) {
      p += rx2 - py;
    } else {
      ++x;
      px += 2 * ry2;
      p += rx2 - py + px;
    }
  }
}

// True when no pixel of the outline can be visible: its box misses the clip rectangle, or the
// clip rectangle lies wholly inside the ring.
bool OutlineInvisible(const Rect& c, int cx, int cy, long long rx, long long ry) {
  if (c.x1 > c.x2 || c.y1 > c.y2) return true;
  if (cx + rx < c.x1 || cx - rx > c.x2 || cy + ry < c.y1 || cy - ry > c.y2) return true;
  if (rx < 64 || ry < 64) return false;  // small outlines cost less than the test
  const real6::Extended a = static_cast<real6::Extended>(rx - 2), b = static_cast<real6::Extended>(ry - 2);
  for (const int x : {c.x1, c.x2}) {
    for (const int y : {c.y1, c.y2}) {
      const real6::Extended u = (x - cx) / a, v = (y - cy) / b;
      if (u * u + v * v >= 1.0_ext) return false;
    }
  }
  return true;
}

}  // namespace

void LineTo(std::int16_t x, std::int16_t y) {
  DeviceState& d = Dev();
  DrawLine(d, d.vpX1 + d.curX, d.vpY1 + d.curY, d.vpX1 + x, d.vpY1 + y);
  d.curX = x;
  d.curY = y;
  ++d.fb.version;
}

void Circle(std::int16_t x, std::int16_t y, std::uint16_t radius) {
  DeviceState& d = Dev();
  const int cx = d.vpX1 + x, cy = d.vpY1 + y;
  const long long rx = radius;
  // Rint rounds half to even like Round, without nearbyint's costly save of the FPU state; the
  // product stays far inside the 64-bit range.
  const long long ry =
      d.aspect == 1.0_ext ? rx
                          : static_cast<long long>(real6::Rint(static_cast<real6::Extended>(radius) * d.aspect));
  if (OutlineInvisible(d.clip, cx, cy, rx, ry)) return;
  const std::uint8_t c = d.color;
  if (rx == 0) {
    PlotClipped(d, cx, cy, c);
  } else if (ry == rx) {
    DrawRound(d, cx, cy, static_cast<int>(rx), c);
  } else if (ry == 0) {
    for (long long i = -rx; i <= rx; ++i) PlotClipped(d, static_cast<int>(cx + i), cy, c);
  } else {
    DrawEllipse(d, cx, cy, rx, ry, c);
  }
  ++d.fb.version;
}

}  // namespace plot
