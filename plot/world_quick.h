// The fast mapping of world points onto device pixels: the rounding in one x87 instruction, the
// device values in double arithmetic where double decides them, and both axes at once in SSE2.
// Internal to plot/ and the step code that draws a pixel per body and step; everything else
// draws through plot/world.h. Each quick answer is tested against the extended mapping.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

#include "plot/graph.h"
#include "plot/world_state.h"
#include "real6/real6.h"

namespace plot {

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

// The pair loads below read x1 with y1 and x2 with y2 as neighbours in memory.
static_assert(offsetof(detail::PixelWindow, y1) == offsetof(detail::PixelWindow, x1) + sizeof(int));
static_assert(offsetof(detail::PixelWindow, y2) == offsetof(detail::PixelWindow, x2) + sizeof(int));

// The framebuffer index of the world point (x, y), given as the pair (x, y), where the double
// mapping of WorldDeviceValuesQuick decides its device point and that lies in the pixel window;
// -1 where not. Both axes at once, and one branch: a run maps a point per trail and step.
inline std::ptrdiff_t WorldPixelIndexQuick(__m128d xy) {
  const KsState& ks = Ks();
  const __m128d lowest = _mm_set_pd(ks.ksYmin.AsDouble(), ks.ksXmin.AsDouble());
  const __m128d scale = _mm_set_pd(ks.ksYscale.AsDouble(), ks.ksXscale.AsDouble());
  // (vx, -vy): Y = ksHeight - Round(vy) = ksHeight + Round(-vy), a rounding to even being
  // symmetric.
  const __m128d v = _mm_xor_pd(
      _mm_add_pd(_mm_mul_pd(_mm_sub_pd(xy, lowest), scale), _mm_set_pd(1.0, -1.0)),
      _mm_set_pd(-0.0, 0.0));
  // Nearest, a tie to even: the SSE rounding mode, which nothing here changes. Beyond 32 bits
  // (and NaN) the rounding is INT32_MIN, far from v or outside the window.
  const __m128i rounded = _mm_cvtpd_epi32(v);
  const __m128d offHalf = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_sub_pd(v, _mm_cvtepi32_pd(rounded)));
  const bool decided =
      _mm_movemask_pd(_mm_cmplt_pd(offHalf, _mm_set1_pd(0.5 - 0x1p-30))) == 3;
  // The window lies well within 16 bits, so a point in it has |v| below 2^16 as the decision
  // asks (a Y beyond 32 bits wraps far outside it).
  const __m128i device = _mm_add_epi32(rounded, _mm_set_epi32(0, 0, ks.ksHeight, 0));
  const detail::PixelWindow& w = detail::pixelWindow;
  const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&w.x1));   // x1, y1
  const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&w.x2));  // x2, y2
  const __m128i outside =
      _mm_or_si128(_mm_cmplt_epi32(device, low), _mm_cmpgt_epi32(device, high));
  const bool inside = (_mm_movemask_ps(_mm_castsi128_ps(outside)) & 3) == 0;
  if (!(decided && inside)) return -1;
  const int X = _mm_cvtsi128_si32(device);
  const int Y = _mm_cvtsi128_si32(_mm_shuffle_epi32(device, 1));
  return w.origin + std::ptrdiff_t{Y} * w.width + X;
}

// The same for the world point (x, y) given as two values.
inline std::ptrdiff_t WorldPixelIndex(real6::Real6 x, real6::Real6 y) {
  return WorldPixelIndexQuick(_mm_set_pd(y.AsDouble(), x.AsDouble()));
}

}  // namespace plot
