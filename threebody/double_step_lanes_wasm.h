// The four lanes of the double step (double_step_kernel.h) in WebAssembly SIMD, as two vectors of
// two. Included by double_step_lanes.h alone, in place of the four lanes of the other builds.
//
// The values stay vectors of four, which the compiler splits into halves at no cost. The masks do
// not: a comparison of four lanes is a mask of four bits to the compiler, which it carries in
// 32-bit lanes, packing and unpacking the halves' 64-bit masks around every '&' and select. Here a
// mask is the halves' own two masks, and every comparison, logic operation and selection works on
// each half.
#pragma once

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

namespace threebody::lanes {
namespace {

template <int W>
struct Lanes;

template <>
struct Lanes<4> {
  typedef double D __attribute__((vector_size(32)));
  typedef decltype(D{} < D{}) I;
  typedef double Half __attribute__((vector_size(16)));

  static v128_t Low(D v) { return (v128_t)__builtin_shufflevector(v, v, 0, 1); }
  static v128_t High(D v) { return (v128_t)__builtin_shufflevector(v, v, 2, 3); }
  static v128_t Low(I v) { return (v128_t)__builtin_shufflevector(v, v, 0, 1); }
  static v128_t High(I v) { return (v128_t)__builtin_shufflevector(v, v, 2, 3); }
  // A half the compiler cannot trace to the whole: it would join two halves' comparisons back
  // into one of four lanes, and its mask of four bits.
  static v128_t Apart(v128_t v) {
    asm("" : "+r"(v));
    return v;
  }
  static D Join(v128_t low, v128_t high) {
    return __builtin_shufflevector((Half)low, (Half)high, 0, 1, 2, 3);
  }

  // A lane mask: lanes 0 and 1, lanes 2 and 3.
  struct M {
    v128_t low, high;
    M operator&(M o) const { return {wasm_v128_and(low, o.low), wasm_v128_and(high, o.high)}; }
    M operator|(M o) const { return {wasm_v128_or(low, o.low), wasm_v128_or(high, o.high)}; }
    M operator~() const { return {wasm_v128_not(low), wasm_v128_not(high)}; }
    M& operator|=(M o) { return *this = *this | o; }
  };
  static constexpr int kReal = 0x7;  // the lanes that are not copies
  static M Less(D a, D b) {
    return {wasm_f64x2_lt(Apart(Low(a)), Low(b)), wasm_f64x2_lt(Apart(High(a)), High(b))};
  }
  static M NotLess(D a, D b) {
    return {wasm_f64x2_ge(Apart(Low(a)), Low(b)), wasm_f64x2_ge(Apart(High(a)), High(b))};
  }
  static M Equal(D a, D b) {
    return {wasm_f64x2_eq(Apart(Low(a)), Low(b)), wasm_f64x2_eq(Apart(High(a)), High(b))};
  }
  static M Same(I a, I b) {
    return {wasm_i64x2_eq(Apart(Low(a)), Low(b)), wasm_i64x2_eq(Apart(High(a)), High(b))};
  }
  static D Select(M m, D a, D b) {
    return Join(wasm_v128_bitselect(Low(a), Low(b), m.low),
                wasm_v128_bitselect(High(a), High(b), m.high));
  }
  // Lane i takes lane i + 1 (and i - 1), the three bodies in a ring; lane 3 stays lane 0's copy.
  static D Next(D v) { return __builtin_shufflevector(v, v, 1, 2, 0, 1); }
  static D Prev(D v) { return __builtin_shufflevector(v, v, 2, 0, 1, 2); }
  static int LanesOf(M m) {
    return static_cast<int>(wasm_i64x2_bitmask(m.low) | wasm_i64x2_bitmask(m.high) << 2) & kReal;
  }
  // Lanes counted: minus the masks, summed once at the end of the step.
  struct Tally {
    v128_t low, high;
  };
  static void Count(Tally& t, M m) {
    t.low = wasm_i64x2_add(t.low, m.low);
    t.high = wasm_i64x2_add(t.high, m.high);
  }
  static void CountPairs(Tally& t, M m) { Count(t, m); }
  static int Total(Tally t) {
    return static_cast<int>(-(wasm_i64x2_extract_lane(t.low, 0) +
                              wasm_i64x2_extract_lane(t.low, 1) +
                              wasm_i64x2_extract_lane(t.high, 0)));
  }
  static D Sqrt(D x) { return Join(wasm_f64x2_sqrt(Low(x)), wasm_f64x2_sqrt(High(x))); }
};

}  // namespace
}  // namespace threebody::lanes
#endif
