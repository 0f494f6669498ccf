// The lanes of the double evaluation of the vombern step for each instruction set: the root,
// whether any or every lane of a mask is set, and the comparisons. Included by the kernel alone
// (internal linkage, as everything of the kernel).
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace nbody::fast {
namespace {

// The masks of the comparisons are all ones or all zeros in a lane. kSumBlocks: the blocks whose
// partial sums run side by side (measured): two with AVX-512's 32 registers, and in SSE2's lanes
// of two, whose loop costs more beside its arithmetic; one with AVX2's 16 registers, which would
// not hold the second block's (2% slower), and in WebAssembly (1-2% slower with two).
template <int W>
struct Lanes;

template <>
struct Lanes<2> {
  typedef double D __attribute__((vector_size(16)));
  typedef long long I __attribute__((vector_size(16)));
#if defined(__x86_64__)
  static constexpr int kSumBlocks = 2;
  static D Sqrt(D x) { return (D)_mm_sqrt_pd((__m128d)x); }
  static bool Any(I m) { return _mm_movemask_pd((__m128d)m) != 0; }
  static bool All(I m) { return _mm_movemask_pd((__m128d)m) == 3; }
  // By the instructions: SSE2 has no 64-bit integer comparison, and GCC makes the lanes of a
  // comparison of vectors true or false one by one through the integer registers.
  static I Less(D a, D b) { return (I)_mm_cmplt_pd((__m128d)a, (__m128d)b); }
  static I LessEqual(D a, D b) { return (I)_mm_cmple_pd((__m128d)a, (__m128d)b); }
  static I Equal(D a, D b) { return (I)_mm_cmpeq_pd((__m128d)a, (__m128d)b); }
#elif defined(__wasm_simd128__)
  static constexpr int kSumBlocks = 1;
  static D Sqrt(D x) { return (D)wasm_f64x2_sqrt((v128_t)x); }
  static bool Any(I m) { return wasm_v128_any_true((v128_t)m); }
  static bool All(I m) { return wasm_i64x2_all_true((v128_t)m); }
  // Masks the compiler cannot trace to their comparisons: it would work on them as single bits,
  // and before every lane test widen each bit to 64 again by shifts, which WebAssembly's 64-bit
  // arithmetic right shift makes dear on x86.
  static I Opaque(I m) {
    asm("" : "+r"(m));
    return m;
  }
  static I Less(D a, D b) { return Opaque(a < b); }
  static I LessEqual(D a, D b) { return Opaque(a <= b); }
  static I Equal(D a, D b) { return Opaque(a == b); }
#else
  // Lane by lane where there are no vector intrinsics (each root correctly rounded all the same).
  static constexpr int kSumBlocks = 1;
  static D Sqrt(D x) { return D{__builtin_sqrt(x[0]), __builtin_sqrt(x[1])}; }
  static bool Any(I m) { return (m[0] | m[1]) != 0; }
  static bool All(I m) { return m[0] != 0 && m[1] != 0; }
  static I Less(D a, D b) { return a < b; }
  static I LessEqual(D a, D b) { return a <= b; }
  static I Equal(D a, D b) { return a == b; }
#endif
};

#ifdef __AVX2__
template <>
struct Lanes<4> {
  typedef double D __attribute__((vector_size(32)));
  typedef long long I __attribute__((vector_size(32)));
  static constexpr int kSumBlocks = 1;
  static D Sqrt(D x) { return (D)_mm256_sqrt_pd((__m256d)x); }
  static bool Any(I m) { return _mm256_movemask_pd((__m256d)m) != 0; }
  static bool All(I m) { return _mm256_movemask_pd((__m256d)m) == 15; }
  static I Less(D a, D b) { return a < b; }
  static I LessEqual(D a, D b) { return a <= b; }
  static I Equal(D a, D b) { return a == b; }
};
#endif

#ifdef __AVX512F__
template <>
struct Lanes<8> {
  typedef double D __attribute__((vector_size(64)));
  typedef long long I __attribute__((vector_size(64)));
  static constexpr int kSumBlocks = 2;
  // The masked form: the plain one starts from an undefined register, which GCC 12 warns of.
  static D Sqrt(D x) { return (D)_mm512_mask_sqrt_pd((__m512d)x, 0xff, (__m512d)x); }
  static bool Any(I m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) != 0; }
  static bool All(I m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) == 255; }
  static I Less(D a, D b) { return a < b; }
  static I LessEqual(D a, D b) { return a <= b; }
  static I Equal(D a, D b) { return a == b; }
};
#endif

}  // namespace
}  // namespace nbody::fast
