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

#include "nbody/double_kernel_lanes.h"
#include "nbody/double_step_data.h"

namespace nbody::fast {
namespace {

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
  // a where the mask is set, else b.
  static D Select(I mask, D a, D b) { return (D)(((I)a & mask) | ((I)b & ~mask)); }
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
    return L::LessEqual(Splat(0x1p-128), m) & L::Less(m, Splat(0x1p127));
  }
  // Whether bits 41..53 of d are those of a half: they are put below the exponent of 1.
  static I OnHalf(D d) { return L::Equal((D)(((I)d & kCut) | kOneBits), Splat(kOneAndHalf)); }

  // The root of a stored square, 0 or within 2^-128 .. 2^127: a root within 2^-64 .. 2^64 or 0,
  // so its double decides unless it lies on a half.
  static D Root(D q, I& ok) {
    const D d = L::Sqrt(q);
    ok = ~OnHalf(d);
    return Round40(d);
  }
  // One correctly rounded operation; `ok` where its double decides, and a zero is a fault the
  // extended evaluation finds.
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
    ok = (L::Equal(Round40(d - bound), Round40(d + bound)) & InRange(r)) |
         L::Equal(bound, Splat(0.0));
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
    D r = Root(q, okr);
    if (careful && L::Any(~okr & valid))
      r = Fix(r, ~okr & valid, [&](int l) { return ExtendedRoot(d, q[l]); });
    q = Select(L::Less(r, Load(d.threshold[j] + o)), Load(d.soft[j] + o), q);
    D den = SingleNonZero(q * r, okd);
    if (careful && L::Any(~okd & valid))
      den = Fix(den, ~okd & valid, [&](int l) { return ExtendedDenominator(d, q[l], r[l]); });
    ok = okq & okr & okd;
    return den;
  }

  // Careful, out of line, so that the loop around keeps its constants in registers.
  [[gnu::noinline, gnu::cold]] static D PairCarefully(StepData& d, int j, int o, I valid) {
    I ok;
    return PairBlock<true>(d, j, o, valid, ok);
  }

  // The pair values of body j with the bodies o .. o+W-1 below it, and the factors of the pulls
  // between them, row j and column j (0 beyond the bodies below j; a later row writes those
  // of its own pairs over them, and the diagonal stays 0).
  static void PairAt(StepData& d, int j, int o) {
    const I valid = L::Less(Iota() + o, Splat(j));
    I ok;
    D den = PairBlock<false>(d, j, o, valid, ok);
    if (L::Any(~ok & valid)) [[unlikely]]
      den = PairCarefully(d, j, o, valid);
    Store(d.D[j] + o, den);
    // The lanes beyond may divide by zero; they are cleared.
    const D inv = (D)((I)(Splat(1.0) / den) & valid);
    Store(d.pull[j] + o, inv * d.gm[j]);
    const D column = inv * Load(d.gm + o);
    for (int l = 0; l < W; ++l) d.pull[o + l][j] = column[l];
  }

  // Body j's whole row of pairs, with every other body of a system no larger than a block: a
  // row of one block either way, each pair worked out twice, the same values both times. The
  // sums read back at once a row written by one store, while one put together from the columns
  // other rows write waits for those stores to reach the cache.
  static void RowAt(StepData& d, int j, int n) {
    const D lane = Iota();
    const I valid = L::Less(lane, Splat(n)) & ~L::Equal(lane, Splat(j));
    I ok;
    D den = PairBlock<false>(d, j, 0, valid, ok);
    if (L::Any(~ok & valid)) [[unlikely]]
      den = PairCarefully(d, j, 0, valid);
    Store(d.D[j], den);  // lanes i > j unread: the sums read pair (i, j) in the higher row
    Store(d.pull[j], (D)((I)(Splat(1.0) / den) & valid) * d.gm[j]);
  }

  // The whole rows of a system of 2 .. W bodies, in the narrowest lanes that hold it, as the
  // sums then read them.
  static void Rows(StepData& d, int n) {
    if constexpr (W > 2) {
      if (n <= W / 2) return Kernel<W / 2>::Rows(d, n);
    }
    for (int j = 0; n > 1 && j < n; ++j) RowAt(d, j, n);
  }

  // Lanes o .. end-1 by f<width>(lane) in blocks of W, and a rest of at most half a block in
  // narrower ones: every lane is worked out as in any block, and the fewer lanes beyond `end`
  // the less the step does there. The lanes no block covers are never read.
  template <typename F>
  static void Cover(int o, int end, F f) {
    for (; end - o > (W == 2 ? 0 : W / 2); o += W) f.template operator()<W>(o);
    if constexpr (W > 2) {
      if (o < end) Kernel<W / 2>::Cover(o, end, f);
    }
  }

  // The denominators and the factors of the pulls at the current positions, then the sums. The
  // pair values are symmetric: each unordered pair is worked out once, in the row of the higher
  // body.
  static void Evaluate(StepData& d, double (*sums)[kLanes]) {
    const int n = d.n;
    if (n <= W) {
      Rows(d, n);
    } else {
      for (int j = 1; j < n; ++j)
        Cover(0, j, [&]<int K>(int o) { Kernel<K>::PairAt(d, j, o); });
    }

    // Body j's term goes to every sum before body j+1's, so each sum takes its terms in
    // increasing order of the puller; a massless puller adds exactly zero. The factor is 0 for
    // a body's own lane and beyond the bodies, where the sum keeps its value (a stored value
    // within its own bound) or 0. The lanes say how many blocks' chains run side by side.
    constexpr int kSide = L::kSumBlocks;
    int o = 0;
    for (; n - o >= kSide * W; o += kSide * W) SumBlocks<kSide>(d, o, sums);
    Cover(o, n, [&]<int K>(int at) { Kernel<K>::template SumBlocks<1>(d, at, sums); });
  }

  // The constants of the partial sums, made once per block and opaque to the compiler: GCC
  // builds a constant of equal lanes from its scalar where it is used, two instructions each
  // time where SSE2 has no broadcast, and the loop holds more of them than it has registers.
  struct SumConstants {
    [[gnu::always_inline]] static D Opaque(D v) {
#if defined(__x86_64__)
      if constexpr (W == 8) {
        asm("" : "+v"(v));
      } else {
        asm("" : "+x"(v));
      }
#endif
      return v;
    }
    D eightU = Opaque(Splat(8 * kU)), top = Opaque(Splat(0x1p127)),
      bottom = Opaque(Splat(0x1p-128)), zero = Opaque(Splat(0.0));
    D magnitude = Opaque((D)(I{} + kMagnitude)), half = Opaque((D)(I{} + kHalf)),
      cut = Opaque((D)(I{} + ~kCut));
    [[gnu::always_inline]] D Abs(D v) const { return (D)((I)v & (I)magnitude); }
    [[gnu::always_inline]] D Round40(D v) const { return (D)(((I)v + (I)half) & (I)cut); }
  };

  // One term of body j's pull, G m_j / D (its factor) times the difference, five roundings: G m,
  // the reciprocal, the factor, the difference and the product; the partial sum a sixth: k = 8.
  // The sum a comes with its magnitude, and `magnitude` is that of the result.
  static D Term(D pull, double pj, D pi) { return pull * (pj - pi); }
  [[gnu::always_inline]] static D Partial(const SumConstants& c, D a, D magnitude_a, D t,
                                          D& magnitude, I& ok) {
    const D sum = a + t, bound = (magnitude_a + c.Abs(t)) * c.eightU;
    const D r = c.Round40(sum);
    magnitude = c.Abs(r);
    // A zero bound leaves sum = 0, stored as 0; with any other bound a zero sum has ends of
    // both signs, which never round alike.
    ok = L::Equal(c.Round40(sum - bound), c.Round40(sum + bound)) & L::Less(magnitude, c.top) &
         (L::LessEqual(c.bottom, magnitude) | L::Equal(magnitude, c.zero));
    return r;
  }

  // The sums of the G blocks from o. A puller whose term the doubles leave open in one of them is
  // added out of line, the extended evaluation deciding those values, so that the loop keeps its
  // sums and constants in registers. The sums before each puller are stored on the way, off the
  // chain of additions: kept in registers for that rare call, they would go through memory on it.
  template <int G>
  static void SumBlocks(StepData& d, int o, double (*sums)[kLanes]) {
    static_assert(G <= 2);
    alignas(64) double before[2][2 * W];
    D ax[G], ay[G], mx[G], my[G], px[G], py[G];
    for (int g = 0; g < G; ++g) {
      ax[g] = ay[g] = mx[g] = my[g] = Splat(0.0);
      px[g] = Load(d.cur[0] + o + g * W);
      py[g] = Load(d.cur[1] + o + g * W);
    }
    const SumConstants c;
    for (int j = 0; j < d.n; ++j) {
      if (d.gm[j] == 0.0) continue;
      const double xj = d.cur[0][j], yj = d.cur[1][j];
      I all = {};
      for (int g = 0; g < G; ++g) {
        Store(before[0] + g * W, ax[g]);
        Store(before[1] + g * W, ay[g]);
        const D pull = Load(d.pull[j] + o + g * W);
        I okx, oky;
        ax[g] = Partial(c, ax[g], mx[g], Term(pull, xj, px[g]), mx[g], okx);
        ay[g] = Partial(c, ay[g], my[g], Term(pull, yj, py[g]), my[g], oky);
        all = g == 0 ? okx & oky : all & okx & oky;
      }
      if (!L::All(all)) [[unlikely]] {
        AddCarefully(d, o, j, G, before);
        for (int g = 0; g < G; ++g) {
          ax[g] = Load(before[0] + g * W);
          ay[g] = Load(before[1] + g * W);
          mx[g] = Abs(ax[g]);
          my[g] = Abs(ay[g]);
        }
      }
    }
    for (int g = 0; g < G; ++g) {
      Store(sums[0] + o + g * W, ax[g]);
      Store(sums[1] + o + g * W, ay[g]);
    }
  }

  // Puller j's terms into the sums a of the `blocks` blocks from o, the extended evaluation
  // deciding the values the doubles leave open.
  [[gnu::noinline, gnu::cold]] static void AddCarefully(StepData& d, int o, int j, int blocks,
                                                        double (*a)[2 * W]) {
    const SumConstants c;
    for (int g = 0; g < blocks; ++g) {
      const int og = o + g * W;
      const D pull = Load(d.pull[j] + og), px = Load(a[0] + g * W), py = Load(a[1] + g * W);
      I okx, oky;
      D mx, my;
      const D sx = Partial(c, px, Abs(px), Term(pull, d.cur[0][j], Load(d.cur[0] + og)), mx, okx);
      const D sy = Partial(c, py, Abs(py), Term(pull, d.cur[1][j], Load(d.cur[1] + og)), my, oky);
      Store(a[0] + g * W,
            Fix(sx, ~okx, [&](int l) { return OpenSum(d, 0, og + l, j, px[l]); }));
      Store(a[1] + g * W,
            Fix(sy, ~oky, [&](int l) { return OpenSum(d, 1, og + l, j, py[l]); }));
    }
  }

  // The state of the next stage: start + K h, the product and the sum two roundings: k = 4.
  // More than it needs: each rounding is at most half a unit in the last place of a value no
  // larger than M, so k = 2 is sound (below 1.5 it is not); the count stands.
  template <bool careful>
  static bool AdvanceBlock(StepData& d, int stage, double h, int o) {
    const I body = L::Less(Iota() + o, Splat(d.n));
    D v[4];
    I all = {};
    for (int c = 0; c < 4; ++c) {
      const D s0 = Load(d.start[c] + o), k = Load(d.k[stage][c] + o);
      const D kh = k * h;
      I ok;
      v[c] = Bounded(s0 + kh, (Abs(s0) + Abs(kh)) * (4 * kU), ok);
      if (careful && L::Any(~ok & body))
        v[c] = Fix(v[c], ~ok & body, [&](int l) { return ExtendedAdvance(d, s0[l], k[l], h); });
      all = c == 0 ? ok : all & ok;
    }
    if (!careful && !L::All(all | ~body)) [[unlikely]]
      return false;
    for (int c = 0; c < 4; ++c) Store(d.cur[c] + o, v[c]);
    // The next stage's derivative starts with these velocities, stored as wide as here: a
    // wider load of narrower stores just made waits for them to reach the cache.
    for (int c = 2; c < 4; ++c) Store(d.k[stage + 1][c - 2] + o, v[c]);
    return true;
  }
  // Out of line, so that the usual one keeps its values in registers.
  [[gnu::noinline, gnu::cold]] static void AdvanceCarefully(StepData& d, int stage, double h,
                                                            int o) {
    AdvanceBlock<true>(d, stage, h, o);
  }
  static void AdvanceAt(StepData& d, int stage, double h, int o) {
    if (!AdvanceBlock<false>(d, stage, h, o)) [[unlikely]]
      AdvanceCarefully(d, stage, h, o);
  }

  // start + (((K1 + K2 2) + K3 2) + K4) dt6: on the path of K1 three sums, the product and the
  // last sum, five roundings (the doublings are exact): k = 7.
  template <bool careful>
  static bool FinishBlock(StepData& d, int o) {
    const I body = L::Less(Iota() + o, Splat(d.n));
    const double h = d.dt6, habs = h < 0 ? -h : h;
    D v[4];
    I all = {};
    for (int c = 0; c < 4; ++c) {
      const D s0 = Load(d.start[c] + o);
      const D k1 = Load(d.k[0][c] + o), k2 = Load(d.k[1][c] + o), k3 = Load(d.k[2][c] + o),
              k4 = Load(d.k[3][c] + o);
      const D inc = (((k1 + k2 * 2.0) + k3 * 2.0) + k4) * h;
      const D terms = (Abs(k1) + Abs(k2) * 2.0 + Abs(k3) * 2.0 + Abs(k4)) * habs;
      I ok;
      v[c] = Bounded(s0 + inc, (Abs(s0) + terms) * (7 * kU), ok);
      if (careful && L::Any(~ok & body))
        v[c] = Fix(v[c], ~ok & body, [&](int l) { return ExtendedFinal(d, c, o + l); });
      all = c == 0 ? ok : all & ok;
    }
    if (!careful && !L::All(all | ~body)) [[unlikely]]
      return false;
    for (int c = 0; c < 4; ++c) Store(d.cur[c] + o, v[c]);
    return true;
  }
  [[gnu::noinline, gnu::cold]] static void FinishCarefully(StepData& d, int o) {
    FinishBlock<true>(d, o);
  }
  static void FinishAt(StepData& d, int o) {
    if (!FinishBlock<false>(d, o)) [[unlikely]]
      FinishCarefully(d, o);
  }

  static bool Step(StepData& d) {
    const double h[3] = {d.dt2, d.dt2, d.dt};
    // The derivative of each stage: the velocities (those of the later stages stored by the
    // stage before), then the sums, in the lanes in use.
    Cover(0, d.n, [&]<int K>(int o) {
      for (int c = 0; c < 2; ++c)
        Kernel<K>::Store(d.k[0][c] + o, Kernel<K>::Load(d.start[c + 2] + o));
    });
    for (int stage = 0; stage < 4; ++stage) {
      double(&k)[4][kLanes] = d.k[stage];
      Evaluate(d, k + 2);
      if (d.failed) return false;
      if (stage < 3) {
        const double hs = h[stage];
        Cover(0, d.n, [&]<int K>(int o) { Kernel<K>::AdvanceAt(d, stage, hs, o); });
      } else {
        Cover(0, d.n, [&]<int K>(int o) { Kernel<K>::FinishAt(d, o); });
      }
      if (d.failed) return false;
    }
    return true;
  }
};

}  // namespace
}  // namespace nbody::fast
