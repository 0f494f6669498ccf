// The world window: world coordinates (x right, y up) mapped onto the inside of the frame that
// DrawKS set, and the drawing procedures that work in them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <emmintrin.h>

#include "plot/graph.h"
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

namespace detail {
extern constinit KsState ksState;
}  // namespace detail

// The library's state; only DrawKS writes it (tests may set it directly).
inline KsState& Ks() { return detail::ksState; }

// Points whose device coordinate does not fit in 16 signed bits (or are not finite) are skipped.
// A line to a skipped point, or from one, is not drawn; a line to a point that fits after a
// skipped one only moves the pointer there, so the rest of a path is drawn again.

// Round as the device mapping does: the nearest integer, an exact half to the even one, as 32
// signed bits; INT32_MIN for NaN and for a value whose rounding lies beyond the 32-bit range.
// fistp rounds in the FPU's rounding mode, nearest-even, which nothing here changes, and gives
// the integer indefinite (INT32_MIN) for NaN and out-of-range values. Rounding and narrowing in
// one instruction keeps one pixel per body per step cheap: rintl, range tests on the extended
// value and a narrowing through double make a chain twice as long, and lrintl is a library call.
inline std::int32_t RoundToInt32(long double v) {
  std::int32_t r;
  __asm__("fistpl %0" : "=m"(r) : "t"(v) : "st");
  return r;
}

// X = Round((x - ksXmin) * ksXscale - 1.0), Y = ksHeight - Round((y - ksYmin) * ksYscale + 1.0),
// in extended precision, X first, not yet narrowed. A rounding beyond 32 bits (INT32_MIN) makes
// either fall outside 16 bits too. Inline, as a run maps a point per trail and step.
inline void WorldDeviceValues(real6::Real6 x, real6::Real6 y, std::int64_t& X, std::int64_t& Y) {
  const KsState& ks = Ks();
  X = RoundToInt32((static_cast<long double>(x) - ks.ksXmin) * ks.ksXscale - 1.0L);
  Y = ks.ksHeight - std::int64_t{RoundToInt32((static_cast<long double>(y) - ks.ksYmin) *
                                                   ks.ksYscale + 1.0L)};
}

inline bool Fits16(std::int64_t v) { return v >= -32768 && v <= 32767; }

// The same device values in double arithmetic where that decides them; false (X and Y unset)
// where not. Three roundings of at most 2^-53 relative each put a double value below 2^16 within
// 2^-35 of the extended one, so when it lies more than 2^-30 from a half both round to the same
// integer (nor can the extended value be a tie then). Its chain of operations is half as long as
// the extended one with its trip through memory, and a trail pixel per step waits on it.
inline bool WorldDeviceValuesQuick(real6::Real6 x, real6::Real6 y, std::int64_t& X,
                                   std::int64_t& Y) {
  const KsState& ks = Ks();
  const double vx = (x.AsDouble() - ks.ksXmin.AsDouble()) * ks.ksXscale.AsDouble() - 1.0;
  const double vy = (y.AsDouble() - ks.ksYmin.AsDouble()) * ks.ksYscale.AsDouble() + 1.0;
  if (!(std::fabs(vx) < 0x1p16 && std::fabs(vy) < 0x1p16)) return false;  // NaN included
  // Nearest, a tie to even: the SSE rounding mode, which nothing here changes.
  const std::int64_t rx = _mm_cvtsd_si64(_mm_set_sd(vx));
  const std::int64_t ry = _mm_cvtsd_si64(_mm_set_sd(vy));
  constexpr double kDecided = 0.5 - 0x1p-30;
  if (!(std::fabs(vx - static_cast<double>(rx)) < kDecided &&
        std::fabs(vy - static_cast<double>(ry)) < kDecided))
    return false;
  X = rx;
  Y = ks.ksHeight - ry;
  return true;
}

// The device pixel of a world point as the procedures below map it; false for a point they skip.
// WorldPutPixel is this and PutPixel. A caller that draws many points does better to work out
// all their device points before the first PutPixel: a pixel store whose address comes late
// holds up the arithmetic behind it.
inline bool WorldDevicePoint(real6::Real6 x, real6::Real6 y, std::int16_t& X, std::int16_t& Y) {
  std::int64_t dx = 0, dy = 0;
  WorldDeviceValues(x, y, dx, dy);
  if (!Fits16(dx) || !Fits16(dy)) return false;
  X = static_cast<std::int16_t>(dx);
  Y = static_cast<std::int16_t>(dy);
  return true;
}

void WorldMoveTo(real6::Real6 x, real6::Real6 y);
void WorldLineTo(real6::Real6 x, real6::Real6 y);

// A point inside the pixel window is stored at once: it fits in 16 bits anyway, so the range
// tests are left to the points outside.
inline void WorldPutPixel(real6::Real6 x, real6::Real6 y, std::uint16_t color) {
  std::int64_t dx = 0, dy = 0;
  if (!WorldDeviceValuesQuick(x, y, dx, dy)) [[unlikely]] WorldDeviceValues(x, y, dx, dy);
  const detail::PixelWindow& w = detail::pixelWindow;
  if (dx >= w.x1 && dx <= w.x2 && dy >= w.y1 && dy <= w.y2) [[likely]] {
    w.pixels[static_cast<std::size_t>(w.top + dy) * w.width + (w.left + dx)] =
        static_cast<std::uint8_t>(color & 15);
    ++*w.version;
  } else if (Fits16(dx) && Fits16(dy)) {
    PutPixel(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy), color);
  }
}

void WorldOutTextXY(real6::Real6 x, real6::Real6 y, std::string_view text);
void WorldCircle(real6::Real6 x, real6::Real6 y, real6::Real6 r);

}  // namespace plot
