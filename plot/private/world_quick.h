// The fast mapping of world points onto device pixels: the rounding in one x87 instruction, and
// the device values in double arithmetic where double decides them. Internal to plot/: the
// world procedures of plot/world.h use it. Each quick answer is tested against the extended one.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "plot/private/world_state.h"
#include "real6/plain_twins.h"
#include "real6/real6.h"

namespace plot {

// Round as the device mapping does: the nearest integer, an exact half to the even one, as 32
// signed bits; INT32_MIN for NaN and for a value whose rounding lies beyond the 32-bit range.
// fistp rounds in the FPU's rounding mode, nearest-even, which nothing here changes, and gives
// the integer indefinite (INT32_MIN) for NaN and out-of-range values. Rounding and narrowing in
// one instruction keeps one pixel per body per step cheap: rintl, range tests on the extended
// value and a narrowing through double make a chain twice as long, and lrintl is a library call.
inline std::int32_t RoundToInt32(real6::Extended v) {
#if !VOMBER_SOFT_EXTENDED
  std::int32_t r;
  __asm__("fistpl %0" : "=m"(r) : "t"(v) : "st");
  return r;
#else
  // The same answer from the software type: its rounding, then the range of 32 bits.
  const real6::Extended r = real6::Rint(v);
  if (!(r >= real6::Extended(-2147483648.0) && r <= real6::Extended(2147483647.0)))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r.ToInt64());
#endif
}

// Nearest, a tie to even, of a double below 2^16 in magnitude: the SSE conversion in the SSE
// rounding mode, which nothing here changes; elsewhere the library's rint in the same mode.
inline std::int64_t RoundDouble(double v) {
#if defined(__x86_64__)
  return _mm_cvtsd_si64(_mm_set_sd(v));
#else
  return static_cast<std::int64_t>(__builtin_rint(v));
#endif
}

// X = Round((x - ksXmin) * ksXscale - 1.0), Y = ksHeight - Round((y - ksYmin) * ksYscale + 1.0),
// in extended precision, X first, not yet narrowed. A rounding beyond 32 bits (INT32_MIN) makes
// either fall outside 16 bits too. Inline, as a run maps a point per trail and step.
inline void WorldDeviceValues(real6::Real6 x, real6::Real6 y, std::int64_t& X, std::int64_t& Y) {
  const KsState& ks = Ks();
  X = RoundToInt32((real6::Extended(x) - ks.ksXmin) * ks.ksXscale - 1.0);
  Y = ks.ksHeight - std::int64_t{RoundToInt32((real6::Extended(y) - ks.ksYmin) *
                                                   ks.ksYscale + 1.0)};
}

inline bool Fits16(std::int64_t v) { return v >= -32768 && v <= 32767; }

// The same device values in double arithmetic where that decides them; false (X and Y unset)
// where not. Three roundings of at most 2^-53 relative each put a double value below 2^16 within
// 2^-35 of the extended one, so when it lies more than 2^-30 from a half both round to the same
// integer (nor can the extended value be a tie then). Its chain of operations is half as long as
// the extended one with its trip through memory, and a trail pixel per step waits on it.
inline bool WorldDeviceValuesQuick(real6::Real6 x, real6::Real6 y, std::int64_t& X,
                                   std::int64_t& Y) {
  if constexpr (real6::kPlainTwins) return false;
  const KsState& ks = Ks();
  const double vx = (x.AsDouble() - ks.ksXmin.AsDouble()) * ks.ksXscale.AsDouble() - 1.0;
  const double vy = (y.AsDouble() - ks.ksYmin.AsDouble()) * ks.ksYscale.AsDouble() + 1.0;
  if (!(std::fabs(vx) < 0x1p16 && std::fabs(vy) < 0x1p16)) return false;  // NaN included
  // Nearest, a tie to even: the SSE rounding mode, which nothing here changes.
  const std::int64_t rx = RoundDouble(vx);
  const std::int64_t ry = RoundDouble(vy);
  constexpr double kDecided = 0.5 - 0x1p-30;
  if (!(std::fabs(vx - static_cast<double>(rx)) < kDecided &&
        std::fabs(vy - static_cast<double>(ry)) < kDecided))
    return false;
  X = rx;
  Y = ks.ksHeight - ry;
  return true;
}

}  // namespace plot
