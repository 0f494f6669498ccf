// The vectors of the double step's lanes (double_step_kernel.h) and the store rule's decisions on
// them, for the files of each instruction set only: everything here has internal linkage, so no
// copy built for one set can stand in for another's.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "threebody/double_step_data.h"
#include "threebody/double_step_lanes_wasm.h"  // WebAssembly's four lanes

// Vectors pass between these functions in registers of whatever width the build has; every
// function is internal, so no other code sees that convention.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace threebody::lanes {
namespace {

template <int W>
struct Lanes;

#if !defined(__wasm_simd128__)
template <>
struct Lanes<4> {
  typedef double D __attribute__((vector_size(32)));
  typedef decltype(D{} < D{}) I;  // what a comparison gives
  typedef I M;                      // a lane mask
  static constexpr int kReal = 0x7;  // the lanes that are not copies
  static M Less(D a, D b) { return a < b; }
  static M NotLess(D a, D b) { return a >= b; }
  static M Equal(D a, D b) { return a == b; }
  static M Same(I a, I b) { return a == b; }
  static D Select(M m, D a, D b) { return m ? a : b; }
  // Lane i takes lane i + 1 (and i - 1), the three bodies in a ring; lane 3 stays lane 0's copy.
  static D Next(D v) { return __builtin_shufflevector(v, v, 1, 2, 0, 1); }
  static D Prev(D v) { return __builtin_shufflevector(v, v, 2, 0, 1, 2); }
  static int LanesOf(I m) {
#if defined(__AVX__)
    return _mm256_movemask_pd((__m256d)m) & kReal;
#else
    return ((m[0] != 0 ? 1 : 0) | (m[1] != 0 ? 2 : 0) | (m[2] != 0 ? 4 : 0));
#endif
  }
  // Lanes counted: minus the masks, summed once at the end of the step.
  typedef I Tally;
  static void Count(Tally& t, M m) { t += m; }
  static void CountPairs(Tally& t, M m) { t += m; }
  static int Total(Tally t) { return static_cast<int>(-(t[0] + t[1] + t[2])); }
  static D Sqrt(D x) {
#if defined(__AVX__)
    return (D)_mm256_sqrt_pd((__m256d)x);
#else
    return D{__builtin_sqrt(x[0]), __builtin_sqrt(x[1]), __builtin_sqrt(x[2]), x[0]};
#endif
  }
};
#endif

#if defined(__AVX512F__)
template <>
struct Lanes<8> {
  typedef double D __attribute__((vector_size(64)));
  typedef decltype(D{} < D{}) I;
  typedef __mmask8 M;  // comparisons stay in the mask registers
  static constexpr int kReal = 0x77;
  static M Less(D a, D b) { return _mm512_cmp_pd_mask((__m512d)a, (__m512d)b, _CMP_LT_OQ); }
  static M NotLess(D a, D b) { return _mm512_cmp_pd_mask((__m512d)a, (__m512d)b, _CMP_GE_OQ); }
  static M Equal(D a, D b) { return _mm512_cmp_pd_mask((__m512d)a, (__m512d)b, _CMP_EQ_OQ); }
  static M Same(I a, I b) { return _mm512_cmpeq_epi64_mask((__m512i)a, (__m512i)b); }
  static D Select(M m, D a, D b) { return (D)_mm512_mask_blend_pd(m, (__m512d)b, (__m512d)a); }
  typedef int Tally;
  static void Count(Tally& t, M m) { t += __builtin_popcount(m & kReal); }
  static void CountPairs(Tally& t, M m) { t += __builtin_popcount(m & 0x7); }  // the first block
  static int Total(Tally t) { return t; }
  static D Next(D v) { return __builtin_shufflevector(v, v, 1, 2, 0, 1, 5, 6, 4, 5); }
  static D Prev(D v) { return __builtin_shufflevector(v, v, 2, 0, 1, 2, 6, 4, 5, 6); }
  static D Swap(D v) { return __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3); }
  static D SwapNext(D v) { return __builtin_shufflevector(v, v, 5, 6, 4, 5, 1, 2, 0, 1); }  // Swap(Next)
  static int LanesOf(M m) { return m & kReal; }
  // The masked form: the plain one starts from an undefined register, which GCC 12 warns of.
  static D Sqrt(D x) { return (D)_mm512_mask_sqrt_pd((__m512d)x, 0xff, (__m512d)x); }
};
#endif

constexpr double kU = 0x1p-53;
constexpr long long kHalfBits = static_cast<long long>(kHalf);
constexpr long long kCutBits = static_cast<long long>(kCut);
constexpr long long kMagnitude = 0x7fffffffffffffffLL;
constexpr long long kExponent = 0x7ffLL << 52;

template <typename D>
using MaskOf = decltype(D{} < D{});

template <typename D>
D Round40(D d) {
  return (D)(((MaskOf<D>)d + kHalfBits) & ~kCutBits);
}
template <typename D>
D Trunc40(D d) {
  return (D)((MaskOf<D>)d & ~kCutBits);
}
template <typename L, typename D>
typename L::M OnHalf(D d) {
  return L::Same((MaskOf<D>)d & kCutBits, MaskOf<D>{} + kHalfBits);
}
template <typename D>
D Abs(D d) {
  return (D)((MaskOf<D>)d & kMagnitude);
}
// A stored value within 2^-128 .. below 2^127 (not 0, not NaN).
template <typename L, typename D>
typename L::M InRange(D r) {
  const D m = Abs(r);
  return L::NotLess(m, D{} + 0x1p-128) & L::Less(m, D{} + 0x1p127);
}
// Both ends of the bound round to one value in range (the ends compared as doubles: zeros are
// out of range anyway).
template <typename L, typename D>
typename L::M Agree(D d, D bound) {
  const D low = Round40(d - bound);
  return L::Equal(low, Round40(d + bound)) & InRange<L>(low);
}
// The 64-bit significand's half unit in the last place of d's binade.
template <typename D>
D HalfUlp64(D d) {
  return (D)((MaskOf<D>)d & kExponent) * 0x1p-64;
}
template <typename L, typename D>
typename L::M SumIsExact(D a, D b, D sum) {
  const D back = sum - a;
  return L::Equal((a - (sum - back)) + (b - back), D{});
}

// r with its open lanes worked out alone, each block's lane 3 kept its lane 0's copy. The values
// it reads are copied into `value`, so that none of them has to be kept in memory on the way
// that decides.
template <typename D, typename Open>
[[gnu::noinline, gnu::cold]] D Settle(D r, int open, Open value) {
  constexpr int kWidth = sizeof(D) / sizeof(double);
  for (int l = 0; l < kWidth; ++l)
    if (open >> l & 1) r[l] = value(l);
  for (int l = 0; l < kWidth; l += 4) r[l + 3] = r[l];
  return r;
}

}  // namespace
}  // namespace threebody::lanes
