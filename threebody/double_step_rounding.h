// What vomber3's double evaluations (the step, double_step.cpp, and the turning frame,
// double_step_frame.cpp) share: the store rule on a double's bits, the decision of a stored value
// from a double and its error bound, the counts of what went off the fast path, and the choice
// of the extended evaluation alone. For those two files only.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "real6/real6.h"
#include "threebody/double_step.h"

namespace threebody::double_rounding {

using Bits = std::uint64_t;

constexpr double kU = 0x1p-53;
using real6::bits::kCut, real6::bits::kHalf, real6::bits::kLowest, real6::bits::kSign,
    real6::bits::kSpan;

inline DoubleStepCounts counts;  // what the evaluations so far met off the fast path
inline bool extendedAlone = false;  // VOMBER_LANES=extended

inline Bits ToBits(double d) { return std::bit_cast<Bits>(d); }
inline double FromBits(Bits b) { return std::bit_cast<double>(b); }
// The 40-bit rounding of a double, an exact half away from zero; a carry raises the exponent.
inline Bits Round40(Bits b) { return (b + kHalf) & ~kCut; }
inline bool InRange(Bits r) { return ((r & ~kSign) - kLowest) < kSpan; }
inline bool OnHalf(Bits b) { return (b & kCut) == kHalf; }

// The same rounding for the value that the evaluation goes on with: on x86-64 in the SSE
// register the double is in, as the way through a general register and back lies on the step's
// longest chain of dependent operations, six times an evaluation; the checks only feed
// predicted branches.
inline double Rounded40(double d) {
#if defined(__SSE2__)
  const __m128i b = _mm_castpd_si128(_mm_set_sd(d));
  const __m128i r = _mm_and_si128(_mm_add_epi64(b, _mm_set1_epi64x(static_cast<long long>(kHalf))),
                                  _mm_set1_epi64x(static_cast<long long>(~kCut)));
  return _mm_cvtsd_f64(_mm_castsi128_pd(r));
#else
  return FromBits(Round40(ToBits(d)));
#endif
}

// The correctly rounded square root of a non-negative double, without the library's check for a
// negative argument (which sets errno) on the way.
inline double SquareRoot(double d) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(d)));
#else
  return std::sqrt(d);
#endif
}

// A double h on a 40-bit half (41 significant bits) stores as Round40 when the extended result
// reaches it, or beyond, and as its truncation otherwise. The extended result of q reaches h
// when |q| >= |h| - ulp/2 of the 64-bit significand (at that point it rounds to even, to h).
inline double HalfUlp64(double h) {
  return FromBits(ToBits(h) & (Bits{0x7ff} << 52)) * 0x1p-64;
}
inline double ResolveHalf(Bits h, bool reached) {
  ++counts.halvesResolved;
  return FromBits(reached ? Round40(h) : h & ~kCut);
}

// Whether a + b is s exactly (the rest of TwoSum is 0).
inline bool SumIsExact(double a, double b, double s) {
  const double back = s - a;
  return (a - (s - back)) + (b - back) == 0.0;
}

// A value as the unevaluated sum of two doubles, hi the rounded value (Dekker's and Knuth's
// exact sums and products, without a fused multiply-add): for the values a double bound leaves
// open, whose error then is some 2^-100 of their terms.
struct Pair {
  double hi, lo;
};
inline Pair QuickSum(double a, double b) {  // |a| >= |b|
  const double s = a + b;
  return {s, b - (s - a)};
}
inline Pair ExactSum(double a, double b) {
  const double s = a + b, back = s - a;
  return {s, (a - (s - back)) + (b - back)};
}
// Halves of 26 and 27 significant bits, whose products are exact.
inline void Split(double a, double& high, double& low) {
  const double c = 0x1.0000002p+27 * a;  // 2^27 + 1
  high = c - (c - a);
  low = a - high;
}
inline Pair ExactProduct(double a, double b) {
  double aHigh, aLow, bHigh, bLow;
  Split(a, aHigh, aLow);
  Split(b, bHigh, bLow);
  const double p = a * b;
  return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}
inline Pair operator+(Pair a, Pair b) {
  const Pair s = ExactSum(a.hi, b.hi);
  return QuickSum(s.hi, s.lo + (a.lo + b.lo));
}
inline Pair operator*(Pair a, Pair b) {
  const Pair p = ExactProduct(a.hi, b.hi);
  return QuickSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
inline Pair operator/(Pair a, double b) {
  const double q = a.hi / b;
  const Pair back = ExactProduct(q, b);
  return QuickSum(q, (((a.hi - back.hi) - back.lo) + a.lo) / b);
}

// The stored value of x, a Pair within a tiny part of `bound` of the exact value, when the
// extended result, off that by at most `bound`, lies on its side of the nearest 40-bit half;
// else `slow` decides.
template <typename Slow>
double PairDecidedOr(Pair x, double bound, Slow slow) {
  const Bits b = ToBits(x.hi);
  const Bits half = (b & ~kCut) | kHalf;  // the half in x's 40-bit place
  const double beyond = (x.hi - FromBits(half)) + x.lo;  // the first difference is exact
  const Bits r = (beyond > 0.0) == (x.hi > 0.0) ? Round40(half) : half & ~kCut;
  if (!(std::fabs(beyond) > bound * (1.0 + 0x1p-40)) || !InRange(Round40(b)) || !InRange(r))
    return slow();
  ++counts.decidedInPairs;
  return FromBits(r);
}

// The stored value of one correctly rounded operation, from its double result d, unless d lies
// on a half or outside the range: then `slow` decides.
template <typename Slow>
double SingleOr(double d, Slow slow) {
  const Bits b = ToBits(d);
  if (!OnHalf(b) && InRange(Round40(b))) [[likely]]
    return Rounded40(d);
  return slow();
}

// The stored value of a longer evaluation, from its double result and the bound on its error,
// unless a half lies within the bound or the value outside the range: then `slow` decides.
template <typename Slow>
double BoundedOr(double d, double bound, Slow slow) {
  // d lies between the two ends, and the rounding keeps the order of values of one sign: ends
  // that round alike (of one sign, then) have d round with them.
  const Bits low = Round40(ToBits(d - bound));
  if (low == Round40(ToBits(d + bound)) && InRange(low)) [[likely]]
    return Rounded40(d);
  return slow();
}

}  // namespace threebody::double_rounding
