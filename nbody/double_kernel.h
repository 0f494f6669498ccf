// The double evaluation of the vombern step over lanes of W bodies, included once by the file of
// each instruction set (everything here has internal linkage, so no copy built for one set can
// stand in for another's).
//
// Every stored value has 40 significant bits. A value of one correctly rounded operation on stored
// values (the root, the denominator) stores as its exact result does unless its double lies
// exactly on a 40-bit half. A longer evaluation carries a bound k u M, M the sum of the magnitudes
// of its terms and u = 2^-53 the unit roundoff of double, with k = (the double roundings on the
// longest path to the value) + 2, a rounding whose result is squared counting twice: n roundings
// put the double within about n u M of the exact value and the extended result within
// 2^-11 n u M of it; of the two more, the rounding of the bound's ends takes at most one u M, and the
// other is the margin for the extended result's error and the roundings of M and of the bound.
// The extended result then lies between the two ends; the store's rounding is monotonic, so when
// both ends round to one in-range Real6, the extended result does too. Otherwise the extended
// evaluation decides that value. docs/architecture.md ("Why the double steps decide") has the
// argument.
// Stored values lie within 2^-128 .. 2^127, so no double intermediate here underflows or
// overflows, and a zero bound means that every term was zero and so is the exact value.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "nbody/double_step_data.h"

namespace nbody::fast {
namespace {

template <int W>
struct Lanes;

template <>
struct Lanes<2> {
  typedef double D __attribute__((vector_size(16)));
  typedef long long I __attribute__((vector_size(16)));
#if defined(__x86_64__)
  static D Sqrt(D x) { return (D)_mm_sqrt_pd((__m128d)x); }
  static bool Any(I m) { return _mm_movemask_pd((__m128d)m) != 0; }
  static bool All(I m) { return _mm_movemask_pd((__m128d)m) == 3; }
#else
  // Lane by lane where there are no SSE2 intrinsics (each root correctly rounded all the same).
  static D Sqrt(D x) { return D{__builtin_sqrt(x[0]), __builtin_sqrt(x[1])}; }
  static bool Any(I m) { return (m[0] | m[1]) != 0; }
  static bool All(I m) { return m[0] != 0 && m[1] != 0; }
#endif
};

#ifdef __AVX2__
template <>
struct Lanes<4> {
  typedef double D __attribute__((vector_size(32)));
  typedef long long I __attribute__((vector_size(32)));
  static D Sqrt(D x) { return (D)_mm256_sqrt_pd((__m256d)x); }
  static bool Any(I m) { return _mm256_movemask_pd((__m256d)m) != 0; }
  static bool All(I m) { return _mm256_movemask_pd((__m256d)m) == 15; }
};
#endif

#ifdef __AVX512F__
template <>
struct Lanes<8> {
  typedef double D __attribute__((vector_size(64)));
  typedef long long I __attribute__((vector_size(64)));
  // The masked form: the plain one starts from an undefined register, which GCC 12 warns of.
  static D Sqrt(D x) { return (D)_mm512_mask_sqrt_pd((__m512d)x, 0xff, (__m512d)x); }
  static bool Any(I m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) != 0; }
  static bool All(I m) { return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) == 255; }
};
#endif

constexpr double kU = 0x1p-53;
constexpr long long kHalf = 1LL << 12;       // the 41st significant bit of a double
constexpr long long kCut = (1LL << 13) - 1;  // bits 41..53
constexpr long long kMagnitude = 0x7fffffffffffffffLL;
constexpr long long kOneBits = 1023LL << 52;   // the bits of 1.0
constexpr double kOneAndHalf = 1.0 + 0x1p-40;  // 1.0 with the bits of a half below it

template <int W>
struct Kernel {
  using L = Lanes<W>;
  using D = typename L::D;
  using I = typename L::I;

  static D Load(const double* p) {
    D v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(double* p, D v) { __builtin_memcpy(p, &v, sizeof v); }
  static D Splat(double x) { return D{} + x; }
  static D Abs(D v) { return (D)((I)v & kMagnitude); }
  // The lane numbers, as doubles so that every instruction set compares them in lanes.
  static D Iota() {
    D v;
    for (int l = 0; l < W; ++l) v[l] = l;
    return v;
  }

  // The 40-bit rounding of a double, an exact half away from zero; a carry raises the exponent.
  // The tests on its result compare doubles, which every instruction set does in lanes.
  static D Round40(D d) { return (D)(((I)d + kHalf) & ~kCut); }
  static I InRange(D r) {
    const D m = Abs(r);
    return (m >= 0x1p-128) & (m < 0x1p127);
  }
  // Whether bits 41..53 of d are those of a half: they are put below the exponent of 1.
  static I OnHalf(D d) { return (D)(((I)d & kCut) | kOneBits) == Splat(kOneAndHalf); }

  // One correctly rounded operation; `ok` where its double decides. A zero is exact.
  static D Single(D d, I& ok) {
    const D r = Round40(d);
    const I zero = d == 0.0;
    ok = (~OnHalf(d) & InRange(r)) | zero;
    return (D)((I)r & ~zero);
  }
  // The same where a zero is a fault the extended evaluation finds.
  static D SingleNonZero(D d, I& ok) {
    const D r = Round40(d);
    ok = ~OnHalf(d) & InRange(r);
    return r;
  }
  // A longer evaluation with the bound on its error.
  // The rounding is monotonic, so the two ends decide; a zero bound leaves d = 0, stored as 0.
  // The value is d's own rounding, so that a chain of sums waits on that alone.
  static D Bounded(D d, D bound, I& ok) {
    const D r = Round40(d);
    ok = ((Round40(d - bound) == Round40(d + bound)) & InRange(r)) | (bound == 0.0);
    return r;
  }

  template <typename F>
  [[gnu::noinline, gnu::cold]] static D Fix(D v, I bad, F extended) {
    for (int l = 0; l < W; ++l)
      if (bad[l]) v[l] = extended(l);
    return v;
  }

  // The pair values of body j with the bodies o .. o+W-1 below it (`valid`): the squared
  // distance, the distance and the denominator. Careful, the extended evaluation decides each
  // value the double leaves open before the next is worked out from it; otherwise `ok` tells
  // whether the doubles decided every value.
  template <bool careful>
  static D PairBlock(StepData& d, int j, int o, I valid, I& ok) {
    const D dx = Load(d.cur[0] + o) - d.cur[0][j], dy = Load(d.cur[1] + o) - d.cur[1][j];
    // dx or dy (counted twice, being squared), its square and the sum: four roundings, k = 6.
    const D sq = dx * dx + dy * dy;
    I okq, okr, okd;
    D q = Bounded(sq, sq * (6 * kU), okq);
    if (careful && L::Any(~okq & valid))
      q = Fix(q, ~okq & valid, [&](int l) { return ExtendedSquare(d, o + l, j); });
    D r = Single(L::Sqrt(q), okr);
    if (careful && L::Any(~okr & valid))
      r = Fix(r, ~okr & valid, [&](int l) { return ExtendedRoot(d, q[l]); });
    q = Load(d.threshold[j] + o) > r ? Load(d.soft[j] + o) : q;
    D den = SingleNonZero(q * r, okd);
    if (careful && L::Any(~okd & valid))
      den = Fix(den, ~okd & valid, [&](int l) { return ExtendedDenominator(d, q[l], r[l]); });
    ok = okq & okr & okd;
    return den;
  }

  // The denominators and their reciprocals at the current positions, then the sums. The pair
  // values are symmetric: each unordered pair is worked out once, in the row of the higher body,
  // and the reciprocals are copied into the other half of the table.
  static void Evaluate(StepData& d, double (*sums)[kLanes]) {
    const int n = d.n, blocks = (n + W - 1) / W;
    const D iota = Iota();
    for (int j = 1; j < n; ++j) {
      for (int o = 0; o < j; o += W) {
        const I valid = iota + o < static_cast<double>(j);  // the bodies below j
        I ok;
        D den = PairBlock<false>(d, j, o, valid, ok);
        if (L::Any(~ok & valid)) [[unlikely]]
          den = PairBlock<true>(d, j, o, valid, ok);
        Store(d.D[j] + o, den);
        const D one = Splat(1.0), zero = Splat(0.0);
        Store(d.inv[j] + o, valid ? one / (valid ? den : one) : zero);
      }
    }
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) d.inv[i][j] = d.inv[j][i];

    // Body j's term goes to every sum before body j+1's, so each sum takes its terms in
    // increasing order of the puller; a massless puller adds exactly zero. The reciprocal is 0
    // for a body's own lane and beyond the bodies, where the sum keeps its value (a stored value
    // within its own bound) or 0.
    for (int o = 0; o < blocks * W; o += W) {
      D ax = Splat(0.0), ay = Splat(0.0);
      const D xi = Load(d.cur[0] + o), yi = Load(d.cur[1] + o);
      for (int j = 0; j < n; ++j) {
        if (d.gm[j] == 0.0) continue;
        const D inv = Load(d.inv[j] + o);
        // G m, the difference, their product, the reciprocal and the product with it: five
        // roundings on the term, and the sum a sixth: k = 8.
        const D tx = (d.gm[j] * (d.cur[0][j] - xi)) * inv;
        const D ty = (d.gm[j] * (d.cur[1][j] - yi)) * inv;
        I okx, oky;
        D sx = Bounded(ax + tx, (Abs(ax) + Abs(tx)) * (8 * kU), okx);
        D sy = Bounded(ay + ty, (Abs(ay) + Abs(ty)) * (8 * kU), oky);
        if (!L::All(okx & oky)) [[unlikely]] {
          sx = Fix(sx, ~okx, [&](int l) { return ExtendedSum(d, 0, o + l, j, ax[l]); });
          sy = Fix(sy, ~oky, [&](int l) { return ExtendedSum(d, 1, o + l, j, ay[l]); });
        }
        ax = sx;
        ay = sy;
      }
      Store(sums[0] + o, ax);
      Store(sums[1] + o, ay);
    }
  }

  // The state of the next stage: start + K h, the product and the sum two roundings: k = 4.
  // More than it needs: each rounding is at most half a unit in the last place of a value no
  // larger than M, and no input is known that k = 2 would decide wrongly; the count stands.
  static void Advance(StepData& d, int stage, double h) {
    const int n = d.n, blocks = (n + W - 1) / W;
    const D iota = Iota();
    for (int c = 0; c < 4; ++c) {
      for (int b = 0; b < blocks; ++b) {
        const int o = b * W;
        const D s0 = Load(d.start[c] + o), k = Load(d.k[stage][c] + o);
        const D kh = k * h;
        I ok;
        D v = Bounded(s0 + kh, (Abs(s0) + Abs(kh)) * (4 * kU), ok);
        const I bad = ~ok & (iota + o < static_cast<double>(n));
        if (L::Any(bad)) [[unlikely]]
          v = Fix(v, bad, [&](int l) { return ExtendedAdvance(d, s0[l], k[l], h); });
        Store(d.cur[c] + o, v);
      }
    }
  }

  // start + (((K1 + K2 2) + K3 2) + K4) dt6: on the path of K1 three sums, the product and the
  // last sum, five roundings (the doublings are exact): k = 7.
  static void Finish(StepData& d) {
    const int n = d.n, blocks = (n + W - 1) / W;
    const D iota = Iota();
    const double h = d.dt6, habs = h < 0 ? -h : h;
    for (int c = 0; c < 4; ++c) {
      for (int b = 0; b < blocks; ++b) {
        const int o = b * W;
        const D s0 = Load(d.start[c] + o);
        const D k1 = Load(d.k[0][c] + o), k2 = Load(d.k[1][c] + o), k3 = Load(d.k[2][c] + o),
                k4 = Load(d.k[3][c] + o);
        const D inc = (((k1 + k2 * 2.0) + k3 * 2.0) + k4) * h;
        const D terms = (Abs(k1) + Abs(k2) * 2.0 + Abs(k3) * 2.0 + Abs(k4)) * habs;
        I ok;
        D v = Bounded(s0 + inc, (Abs(s0) + terms) * (7 * kU), ok);
        const I bad = ~ok & (iota + o < static_cast<double>(n));
        if (L::Any(bad)) [[unlikely]]
          v = Fix(v, bad, [&](int l) { return ExtendedFinal(d, c, o + l); });
        Store(d.cur[c] + o, v);
      }
    }
  }

  static bool Step(StepData& d) {
    const double h[3] = {d.dt2, d.dt2, d.dt};
    for (int stage = 0; stage < 4; ++stage) {
      // The derivative: the velocities, then the sums, in the lanes in use.
      double(&k)[4][kLanes] = d.k[stage];
      const int lanes = (d.n + W - 1) / W * W;
      __builtin_memcpy(k[0], d.cur[2], lanes * sizeof(double));
      __builtin_memcpy(k[1], d.cur[3], lanes * sizeof(double));
      Evaluate(d, k + 2);
      if (d.failed) return false;
      if (stage < 3) {
        Advance(d, stage, h[stage]);
      } else {
        Finish(d);
      }
      if (d.failed) return false;
    }
    return true;
  }
};

}  // namespace
}  // namespace nbody::fast
