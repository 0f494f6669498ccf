// Two doubles side by side as SSE2 holds them: the intrinsics on x86-64, elsewhere the same
// operations lane by lane (GCC's vector extension, which the compiler maps onto its own vectors).
#pragma once

#if defined(__x86_64__)
#include <emmintrin.h>
#else
#include <bit>
#include <cstdint>
#include <cstring>

using __m128d = double __attribute__((vector_size(16), aligned(16)));

namespace pair_of_doubles {
using Mask = std::int64_t __attribute__((vector_size(16), aligned(16)));
// The bits stay as they are, with no numeric conversion; the detour is needed because ~, & and |
// do not work on vectors of doubles.
inline Mask AsMask(__m128d v) { return std::bit_cast<Mask>(v); }
inline __m128d FromMask(Mask m) { return std::bit_cast<__m128d>(m); }
}  // namespace pair_of_doubles

// The upper lane comes first in the arguments, so _mm_set_pd(y, x) holds x in lane 0.
inline __m128d _mm_set_pd(double hi, double lo) { return __m128d{lo, hi}; }
inline __m128d _mm_set1_pd(double v) { return __m128d{v, v}; }
// The intrinsic demands a 16-byte boundary, so callers must keep their arrays aligned even though
// this version reads lane by lane.
inline __m128d _mm_load_pd(const double* p) { return __m128d{p[0], p[1]}; }
inline void _mm_store_pd(double* p, __m128d v) {
  p[0] = v[0];
  p[1] = v[1];
}
inline double _mm_cvtsd_f64(__m128d v) { return v[0]; }
inline __m128d _mm_add_pd(__m128d a, __m128d b) { return a + b; }
inline __m128d _mm_sub_pd(__m128d a, __m128d b) { return a - b; }
inline __m128d _mm_mul_pd(__m128d a, __m128d b) { return a * b; }
// The first operand is the one complemented: with -0.0 there, only the sign bit of b is cleared,
// and -3.5 becomes 3.5.
inline __m128d _mm_andnot_pd(__m128d a, __m128d b) {
  using namespace pair_of_doubles;
  return FromMask(~AsMask(a) & AsMask(b));
}
inline __m128d _mm_or_pd(__m128d a, __m128d b) {
  using namespace pair_of_doubles;
  return FromMask(AsMask(a) | AsMask(b));
}
// A lane becomes all ones where a > b and all zeros otherwise, also when either value is NaN.
inline __m128d _mm_cmpgt_pd(__m128d a, __m128d b) {
  return pair_of_doubles::FromMask(a > b);
}
inline __m128d _mm_unpacklo_pd(__m128d a, __m128d b) { return __m128d{a[0], b[0]}; }
// Given the same vector twice, this brings the upper lane down to where _mm_cvtsd_f64 reads it.
inline __m128d _mm_unpackhi_pd(__m128d a, __m128d b) { return __m128d{a[1], b[1]}; }
inline int _mm_movemask_pd(__m128d v) {
  const pair_of_doubles::Mask m = pair_of_doubles::AsMask(v);
  // Shifting unsigned leaves just the sign bit, where a negative signed value would smear it;
  // lanes {all ones, 0} give 1, {0, all ones} give 2.
  return static_cast<int>((static_cast<std::uint64_t>(m[0]) >> 63) |
                          ((static_cast<std::uint64_t>(m[1]) >> 63) << 1));
}
#endif
