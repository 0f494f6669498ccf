// The evaluation of a small system (up to four bodies) in lanes of W, included by the kernel
// after its Kernel. In the rows of the kernel each pair and each puller is a block of its own,
// and an evaluation of three bodies waits on two rows of pairs and three pullers of sums one
// after the other; here the pairs lie side by side in the lanes whatever their rows, and each
// sum takes only the terms of the other bodies, a vector of pullers at a time. The values are
// those of the rows: each pair value, factor and partial sum is formed by the same operations
// with the same bounds, and a massless puller, which the rows leave out, adds a term of zero,
// which keeps the sum as it is.
#pragma once

namespace nbody::fast {
namespace {

template <int W>
struct Small {
  using K = Kernel<W>;
  using L = typename K::L;
  using D = typename K::D;
  using I = typename K::I;

  static constexpr int kMaxBodies = 4;
  static constexpr int kMaxPairs = kMaxBodies * (kMaxBodies - 1) / 2;
  static constexpr int kPairBlocks = (kMaxPairs + W - 1) / W;
  // Pair p of the bodies High(p) > Low(p), in the order of the rows (beyond the pairs: 1, 0).
  static constexpr int kHigh[kPairBlocks * W] = {1, 2, 2, 3, 3, 3};
  static constexpr int kLow[kPairBlocks * W] = {0, 0, 1, 0, 1, 2};
  static constexpr int High(int p) { return p < kMaxPairs ? kHigh[p] : 1; }
  static constexpr int Low(int p) { return p < kMaxPairs ? kLow[p] : 0; }
  static constexpr int PairOf(int i, int j) {
    const int h = i > j ? i : j, l = i > j ? j : i;
    return h * (h - 1) / 2 + l;
  }
  // The s-th of the bodies other than i, in increasing order.
  static constexpr int PullerOf(int i, int s) { return s < i ? s : s + 1; }

  // Lane l of the vector is from[at(l)].
  template <typename F>
  [[gnu::always_inline]] static D Gather(const double* from, F at) {
    D v;
    for (int l = 0; l < W; ++l) v[l] = from[at(l)];
    return v;
  }
  static I LanesBelow(int o, int end) { return L::Less(K::Iota() + o, K::Splat(end)); }

  // The values of pairs o .. o+W-1 as PairBlock works them out for a row, the extended
  // evaluation deciding the values the doubles leave open; the denominators into D.
  static D PairLanes(StepData& d, int o, int pairs) {
    const auto high = [o](int l) { return High(o + l); };
    const auto low = [o](int l) { return Low(o + l); };
    const auto at = [&](int l) { return high(l) * kLanes + low(l); };
    const I valid = LanesBelow(o, pairs);
    const D dx = Gather(d.cur[0], low) - Gather(d.cur[0], high);
    const D dy = Gather(d.cur[1], low) - Gather(d.cur[1], high);
    const D sq = dx * dx + dy * dy;
    I okq, okr, okd;
    D q = K::Bounded(sq, sq * (6 * kU), okq);
    if (L::Any(~okq & valid)) [[unlikely]]
      q = K::Fix(q, ~okq & valid, [&](int l) { return ExtendedSquare(d, low(l), high(l)); });
    D r = K::Root(q, okr);
    if (L::Any(~okr & valid)) [[unlikely]]
      r = K::Fix(r, ~okr & valid, [&](int l) { return ExtendedRoot(d, q[l]); });
    q = K::Select(L::Less(r, Gather(d.threshold[0], at)), Gather(d.soft[0], at), q);
    D den = K::SingleNonZero(q * r, okd);
    if (L::Any(~okd & valid)) [[unlikely]]
      den = K::Fix(den, ~okd & valid, [&](int l) { return ExtendedDenominator(d, q[l], r[l]); });
    for (int l = 0; l < W && o + l < pairs; ++l) d.D[high(l)][low(l)] = den[l];
    return den;
  }

  // Bodies o .. o+W-1's sums of the n-1 other bodies' terms.
  template <int n>
  static void SumLanes(StepData& d, int o, const double* inv, double (*sums)[kLanes]) {
    const typename K::SumConstants c;
    const I body = LanesBelow(o, n);
    const D px = K::Load(d.cur[0] + o), py = K::Load(d.cur[1] + o);
    D ax = K::Splat(0.0), ay = ax, mx = ax, my = ax;
    for (int s = 0; s < n - 1; ++s) {
      const auto puller = [o, s](int l) { return o + l < n ? PullerOf(o + l, s) : 0; };
      const auto pair = [o, s](int l) { return o + l < n ? PairOf(o + l, PullerOf(o + l, s)) : 0; };
      const D pull = (D)((I)(Gather(d.gm, puller) * Gather(inv, pair)) & body);
      const D bx = ax, by = ay;
      I okx, oky;
      ax = K::Partial(c, ax, mx, pull * (Gather(d.cur[0], puller) - px), mx, okx);
      ay = K::Partial(c, ay, my, pull * (Gather(d.cur[1], puller) - py), my, oky);
      if (L::Any(~(okx & oky) & body)) [[unlikely]] {
        ax = K::Fix(ax, ~okx & body, [&](int l) { return OpenSum(d, 0, o + l, puller(l), bx[l]); });
        ay = K::Fix(ay, ~oky & body, [&](int l) { return OpenSum(d, 1, o + l, puller(l), by[l]); });
        mx = K::Abs(ax);
        my = K::Abs(ay);
      }
    }
    K::Store(sums[0] + o, ax);
    K::Store(sums[1] + o, ay);
  }

  template <int n>
  static void EvaluateSmall(StepData& d, double (*sums)[kLanes]) {
    constexpr int pairs = n * (n - 1) / 2;
    alignas(64) double inv[kPairBlocks * W];
    for (int o = 0; o < pairs; o += W) {
      const D den = PairLanes(d, o, pairs);
      K::Store(inv + o, (D)((I)(K::Splat(1.0) / den) & LanesBelow(o, pairs)));
    }
    for (int o = 0; o < n; o += W) SumLanes<n>(d, o, inv, sums);
  }

  static void Evaluate(StepData& d, double (*sums)[kLanes]) {
    switch (d.n) {
      case 1:
        return EvaluateSmall<1>(d, sums);
      case 2:
        return EvaluateSmall<2>(d, sums);
      case 3:
        return EvaluateSmall<3>(d, sums);
      default:
        return EvaluateSmall<4>(d, sums);
    }
  }
};

}  // namespace
}  // namespace nbody::fast
