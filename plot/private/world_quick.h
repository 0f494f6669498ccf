// The fast mapping of world points onto device pixels: the rounding in one x87 instruction, and
// the device points and radii in double arithmetic where double decides them. Internal to plot/:
// the world procedures of plot/world.h use it. Each quick answer is tested against the extended
// one.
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

// The mapping in double, and why it may decide. Let v = (x - xmin) s - 1 exactly (or the y term,
// + 1): x, xmin and s are Real6 values, exact in double. Both evaluations round the difference,
// the product and the sum once each, to nearest, with relative errors of at most u = 2^-53 in
// double and 2^-64 in the extended type. Writing p = v + 1 for the exact product, the double
// value d satisfies |d - v| <= |p| (2u + u^2)(1 + u) + |v| u. Where |d| < 2^16, |v| < 2^16 + 1
// and |p| < 2^17, so |d - v| < 5.1 2^16 u < 2^-34, and likewise the extended value e lies within
// 2^-45 of v: |d - e| < 2^-33. (Nothing underflows or overflows: Real6 magnitudes lie within
// 2^-128 .. 2^127, so the products lie far inside double's range.) If d lies more than
// 0.5 - 2^-30 from its nearest integer n, e lies within 0.5 - 2^-30 + 2^-33 < 0.5 of n: e rounds
// to n too, and cannot be a tie. Where |d| >= 2^17 (NaN excluded), |e| > 2^17 (1 - 2^-48) and
// its rounding has a magnitude of 2^17 at least, or is INT32_MIN: neither X nor ksHeight - that
// fits in 16 signed bits, for any 16-bit ksHeight, so the point is skipped. Between the two, and
// within 2^-30 of a half, the extended mapping decides.
enum class QuickPoint { kUndecided, kFits, kSkipped };

// One coordinate's double value: its rounding as the extended value's, or kSkipped or
// kUndecided as above.
inline QuickPoint RoundQuick(double v, std::int64_t& rounded) {
  const double magnitude = std::fabs(v);
  if (!(magnitude < 0x1p16)) return magnitude >= 0x1p17 ? QuickPoint::kSkipped : QuickPoint::kUndecided;
  rounded = RoundDouble(v);  // v - rounded is exact: both lie below 2^16, within a half
  constexpr double kDecided = 0.5 - 0x1p-30;
  return std::fabs(v - static_cast<double>(rounded)) < kDecided ? QuickPoint::kFits : QuickPoint::kUndecided;
}

// The device point of WorldDevicePoint in double where that decides it: kFits with X and Y
// set, kSkipped for a point whose device values do not fit in 16 bits, kUndecided (X and Y
// unset) where the extended mapping must decide. Its chain of operations is much shorter than
// the extended one (in the browser a fraction of the software type's), and a trail pixel per
// body and step waits on it.
inline QuickPoint WorldDevicePointQuick(real6::Real6 x, real6::Real6 y, std::int16_t& X, std::int16_t& Y) {
  if constexpr (real6::kPlainTwins) return QuickPoint::kUndecided;
  const KsState& ks = Ks();
  const double vx = (x.AsDouble() - ks.ksXmin.AsDouble()) * ks.ksXscale.AsDouble() - 1.0;
  const double vy = (y.AsDouble() - ks.ksYmin.AsDouble()) * ks.ksYscale.AsDouble() + 1.0;
  std::int64_t rx = 0, ry = 0;
  const QuickPoint qx = RoundQuick(vx, rx), qy = RoundQuick(vy, ry);
  if (qx == QuickPoint::kSkipped || qy == QuickPoint::kSkipped) return QuickPoint::kSkipped;
  if (qx == QuickPoint::kUndecided || qy == QuickPoint::kUndecided) return QuickPoint::kUndecided;
  const std::int64_t dy = ks.ksHeight - ry;
  if (!Fits16(rx) || !Fits16(dy)) return QuickPoint::kSkipped;
  X = static_cast<std::int16_t>(rx);
  Y = static_cast<std::int16_t>(dy);
  return QuickPoint::kFits;
}

// WorldCircle's radius Round(r * ksXscale) in double where that decides it, by the argument
// above with one rounding (|d - v| <= |v| u < 2^-37); false (R unset) where not, beyond 2^16
// included: the extended product decides there.
inline bool WorldRadiusQuick(real6::Real6 r, std::int64_t& R) {
  if constexpr (real6::kPlainTwins) return false;
  return RoundQuick(r.AsDouble() * Ks().ksXscale.AsDouble(), R) == QuickPoint::kFits;
}

}  // namespace plot
