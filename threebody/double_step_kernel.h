// The double evaluation of the vomber3 step with the three bodies in lanes, included once by the
// file of each instruction set (everything here has internal linkage, so no copy built for one set
// can stand in for another's).
//
// A coordinate of the three bodies is a block of four doubles, bodies 1, 2, 3 in lanes 0..2 and
// lane 3 a copy of lane 0, so that every lane holds a real value and the turns that pair a body
// with the next (lane i with i + 1) are one shuffle; a pair's values (12, 23, 31) sit in the lane
// of its first body. In four lanes (AVX2) x and y are two vectors; in eight (AVX-512) one, x in
// the low block and y in the high, and a pair's values fill both blocks alike.
//
// Each stored value has the bound and the operand order of the value-by-value evaluation
// (double_step_open.cpp). An evaluation is decided whole: its vectors' open lanes are gathered
// and one predicted branch asks whether there were any; if so, the evaluation is done again with
// each vector decided before it is used, its open lanes worked out alone by the value-by-value
// code. The decisions that would leave a value open on most steps are taken in the lanes
// instead: a root on a 40-bit half goes on as both neighbours until its exact rest has chosen one
// (when the reciprocal of its denominator is taken), and a sum or a sixth that is exact in double
// rounds its half away from zero as the store does.
#pragma once

#include "threebody/double_step_data.h"
#include "threebody/double_step_lanes.h"

namespace threebody::lanes {
namespace {

template <int W>
class Kernel {
  using L = Lanes<W>;
  using D = typename L::D;
  using I = typename L::I;
  using M = typename L::M;
  // A coordinate of the three bodies: x and y, two vectors in four lanes, one in eight.
  struct Two {
    D x, y;
  };
  template <bool kOne, typename One, typename Pair>
  struct Pick {
    using T = Pair;
  };
  template <typename One, typename Pair>
  struct Pick<true, One, Pair> {
    using T = One;
  };
  using XY = typename Pick<W == 8, D, Two>::T;
  // f on each vector of a coordinate.
  template <typename F>
  static XY Each(F f) {
    if constexpr (W == 8) {
      return f([](auto c) { return c; });
    } else {
      return {f([](auto c) { return c.x; }), f([](auto c) { return c.y; })};
    }
  }
  static D Next(D v) { return L::Next(v); }
  static D Prev(D v) { return L::Prev(v); }
  static int LanesOf(M m) { return L::LanesOf(m); }

 public:
  explicit Kernel(StepData& data) : s(data) {
    // Pair and body values in every block; a coordinate c from the order x1, y1, x2, ...
    const auto all = [](const double* v) {
      if constexpr (W == 8) {
        return D{v[0], v[1], v[2], v[0], v[0], v[1], v[2], v[0]};
      } else {
        return D{v[0], v[1], v[2], v[0]};
      }
    };
    const auto ring = [](const double* v, int c) {
      return D{v[c], v[c + 2], v[c + 4], v[c]};
    };
    gmOwn = all(s.gm);
    gmNext = Next(gmOwn);
    gmPrev = Prev(gmOwn);
    threshold = all(s.threshold);
    soft = all(s.soft);
    if constexpr (W == 8) {
      const auto xy = [](const double* v) {
        return D{v[0], v[2], v[4], v[0], v[1], v[3], v[5], v[1]};
      };
      q = xy(s.q);
      v = xy(s.v);
    } else {
      q = {ring(s.q, 0), ring(s.q, 1)};
      v = {ring(s.v, 0), ring(s.v, 1)};
    }
  }

  bool Step() {
    XY a;
    const XY K1 = Stage(true, 0.0, q, 0.0, a);
    const XY K2 = Stage(false, s.dt2, K1, s.dt8, a);
    const XY K3 = Stage(false, s.dt, K2, s.dt2, a);
    Final<false>(K1, K2, K3);
    if (LanesOf(open)) [[unlikely]]
      CarefulFinal(K1, K2, K3);
    s.tNext = TimeSum(s.t, s.dt);
    if (failed) return false;
    // Each coordinate back in the order x1, y1, x2, y2, x3, y3, written as four doubles and two:
    // the code around reads the values two at a time, and a read from within one earlier write
    // takes its value straight from it, where a read across two waits for both to reach memory.
    typedef double Four __attribute__((vector_size(32)));
    typedef double Pair __attribute__((vector_size(16)));
    const auto unring = [](double* out, XY c) {
      Four first;
      Pair last;
      if constexpr (W == 8) {
        first = __builtin_shufflevector(c, c, 0, 4, 1, 5);
        last = __builtin_shufflevector(c, c, 2, 6);
      } else {
        first = __builtin_shufflevector(c.x, c.y, 0, 4, 1, 5);
        last = __builtin_shufflevector(c.x, c.y, 2, 6);
      }
      __builtin_memcpy(out, &first, sizeof first);
      __builtin_memcpy(out + 4, &last, sizeof last);
    };
    unring(s.a3, a);
    unring(s.dq, dq);
    unring(s.dv, dv);
    unring(s.qNext, qNext);
    unring(s.vNext, vNext);
    s.halves = L::Total(halves) + L::Total(sums);
    return true;
  }

 private:
  // One evaluation, all its lanes decided at once: K of the accelerations a at q (the first) or at
  // q + v c1 + k c2. Where a lane is left open, the evaluation again with each stored vector
  // decided before it is used, its open lanes worked out alone.
  XY Stage(bool first, double c1, XY k, double c2, XY& a) {
    open = M{};
    const typename L::Tally before = halves;
    const XY K = StageAs<false>(first, c1, k, c2, a);
    if (!LanesOf(open)) [[likely]]
      return K;
    halves = before;
    return CarefulStage(first, c1, k, c2, a);
  }
  [[gnu::noinline]] XY CarefulStage(bool first, double c1, XY k, double c2, XY& a) {
    return StageAs<true>(first, c1, k, c2, a);
  }
  template <bool kCareful>
  XY StageAs(bool first, double c1, XY k, double c2, XY& a) {
    const XY p = first ? q : Each([&](auto c) {
      return Advanced<kCareful>(c(q), c(v), c1, c(k), c2);
    });
    a = Accelerations<kCareful>(p);
    return Each([&](auto c) { return Product<kCareful>(c(a), s.dt); });
  }

  // The increments and the new positions and velocities.
  template <bool kCareful>
  void Final(XY K1, XY K2, XY K3) {
    open = M{};
    sums = typename L::Tally{};
#if defined(__wasm_simd128__)
    // x, then y: half as many vectors live at once, which the browser's 16 registers of two
    // lanes need (15% of the step); AVX2 does better the other way.
    if constexpr (W == 4) {
      const auto coordinate = [&](D Two::*c) {
        dq.*c = Increment<kCareful>(v.*c, K1.*c, K2.*c);
        dv.*c = Sixth<kCareful>(K1.*c, K2.*c, K3.*c);
        qNext.*c = Sum<kCareful>(q.*c, dq.*c);
        vNext.*c = Sum<kCareful>(v.*c, dv.*c);
      };
      coordinate(&Two::x);
      coordinate(&Two::y);
      return;
    }
#endif
    dq = Each([&](auto c) { return Increment<kCareful>(c(v), c(K1), c(K2)); });
    dv = Each([&](auto c) { return Sixth<kCareful>(c(K1), c(K2), c(K3)); });
    qNext = Each([&](auto c) { return Sum<kCareful>(c(q), c(dq)); });
    vNext = Each([&](auto c) { return Sum<kCareful>(c(v), c(dv)); });
  }
  [[gnu::noinline]] void CarefulFinal(XY K1, XY K2, XY K3) { Final<true>(K1, K2, K3); }

  // r as the lanes decided it; lanes `undecided` left open: noted (the evaluation is done again),
  // or, done again, worked out alone.
  template <bool kCareful, typename Open>
  D Decided(D r, M undecided, Open value) {
    if constexpr (kCareful) {
      if (const int lanes = LanesOf(undecided)) [[unlikely]]
        return Settle(r, lanes, value);
    } else {
      open |= undecided;
    }
    return r;
  }

  // The accelerations at the positions p.
  template <bool kCareful>
  XY Accelerations(XY p) {
    // (x1 - x2)^2 + (y1 - y2)^2, in 7 u S; the pairs' first body less the second.
    D sd;
    XY n, d;
    if constexpr (W == 8) {
      n = Next(p);
      d = p - n;
      // dx dx + dy dy, and dy dy + dx dx: the same. The differences with the blocks swapped are
      // taken from p's swapped lanes, beside d, rather than from d on the chain.
      const D swapped = L::Swap(p) - L::SwapNext(p);
      sd = d * d + swapped * swapped;
    } else {
      n = {Next(p.x), Next(p.y)};
      d = {p.x - n.x, p.y - n.y};
      sd = d.x * d.x + d.y * d.y;
    }
    const D S = Decided<kCareful>(Round40(sd), ~Agree<L>(sd, 7 * kU * sd), [=, this](int l) {
      const int b = l & 3;  // the pair's lane in the first block
      if constexpr (W == 8) {
        return OpenSquare(p[b], n[b], p[b + 4], n[b + 4], failed);
      } else {
        return OpenSquare(p.x[b], n.x[b], p.y[b], n.y[b], failed);
      }
    });

    // The root, one rounding. On a half h both h rounded up and cut go on, the exact rest
    // S - h^2 choosing (as the root alone does) in time for the reciprocal.
    const D rd = L::Sqrt(S);
    const M rootOpen = ~InRange<L>(Round40(rd));
    const D up = Decided<kCareful>(Round40(rd), rootOpen,
                                   [=, this](int l) { return OpenRoot(S[l], failed); });
    const D down = kCareful ? L::Select(rootOpen, up, Trunc40(rd)) : Trunc40(rd);
    const M onHalf = OnHalf<L>(rd) & ~rootOpen;
    const D high = (D)((I)rd & ~((1LL << 33) - 1)), low = rd - high;
    const D rest = ((S - high * high) - 2.0 * high * low) - low * low;
    const M cut = onHalf & ~L::Less(-(rd * (2.0 * HalfUlp64(rd))), rest);
    L::CountPairs(halves, onHalf);

    // The softening on either root, the denominators S R (one rounding) and their reciprocals.
    // Both products of each root are taken and the softening picks one, so that its comparison
    // runs beside the product instead of before it.
    const M softUp = L::Less(up, threshold), softDown = L::Less(down, threshold);
    const D sUp = L::Select(softUp, soft, S), sDown = L::Select(softDown, soft, S);
    const D cUp = L::Select(softUp, soft * up, S * up);
    const D cDown = L::Select(softDown, soft * down, S * down);
    const D storedUp = Round40(cUp), storedDown = Round40(cDown);
    const D inverseUp = 1.0 / storedUp, inverseDown = 1.0 / storedDown;
    const D cd = L::Select(cut, cDown, cUp);
    const D sr = L::Select(cut, sDown, sUp), r = L::Select(cut, down, up);
    const D stored = L::Select(cut, storedDown, storedUp);
    const D C = Decided<kCareful>(stored, OnHalf<L>(cd) | ~InRange<L>(stored),
                                  [=, this](int l) { return OpenProduct(sr[l], r[l], failed); });
    D inverse = L::Select(cut, inverseDown, inverseUp);
    if constexpr (kCareful) {
      if (LanesOf(~L::Less(D{}, C))) failed = true;
      inverse = 1.0 / C;
    }

    // Gm_j (q_j - q_i) / C_ij + Gm_k (q_k - q_i) / C_ik as (Gm (q_j - q_i)) (1 / C), in
    // 8 u (|t1| + |t2|): the difference, Gm times it, the reciprocal, the product and the sum are
    // five roundings on a term's path, as with g = Gm (1 / C), and Gm times the difference is
    // ready before the reciprocal. Body i's pull from the next body, from its own pair, and from
    // the previous one, from the previous body's pair.
    const D cPrev = Prev(C);
    const auto pull = [&](D pc, D nc, D dc) {
      const D t1 = (gmNext * (nc - pc)) * inverse, t2 = Prev((gmOwn * dc) * inverse);
      const D sum = t1 + t2, qPrev = Prev(pc);
      return Decided<kCareful>(
          Round40(sum), ~Agree<L>(sum, 8 * kU * (Abs(t1) + Abs(t2))), [=, this](int l) {
            return OpenPull(gmNext[l], nc[l], C[l], gmPrev[l], qPrev[l], cPrev[l], pc[l], failed);
          });
    };
    if constexpr (W == 8) {
      return pull(p, n, d);
    } else {
      return {pull(p.x, n.x, d.x), pull(p.y, n.y, d.y)};
    }
  }

  // K = a dt, one rounding.
  template <bool kCareful>
  D Product(D a, double b) {
    const D d = a * b, r = Round40(d);
    return Decided<kCareful>(r, OnHalf<L>(d) | ~InRange<L>(r),
                             [=, this](int l) { return OpenProduct(a[l], b, failed); });
  }

  // q + v c1 + K c2, in 6 u (|q| + |v c1| + |K c2|).
  template <bool kCareful>
  D Advanced(D qc, D vc, double c1, D k, double c2) {
    const D t1 = vc * c1, t2 = k * c2;
    const D d = qc + t1 + t2;
    return Decided<kCareful>(
        Round40(d), ~Agree<L>(d, 6 * kU * (Abs(qc) + Abs(t1) + Abs(t2))),
        [=, this](int l) { return OpenAdvanced(qc[l], vc[l], c1, k[l], c2, failed); });
  }

  // v dt + (K1 + K2 2) dt6, in 6 u (|v dt| + (|K1| + 2 |K2|) |dt6|).
  template <bool kCareful>
  D Increment(D vc, D k1, D k2) {
    const double dt = s.dt, dt6 = s.dt6;
    const D t1 = vc * dt, t2 = (k1 + k2 * 2.0) * dt6;
    const D bound = 6 * kU * (Abs(t1) + (Abs(k1) + 2.0 * Abs(k2)) * __builtin_fabs(dt6));
    const D d = t1 + t2;
    return Decided<kCareful>(Round40(d), ~Agree<L>(d, bound), [=, this](int l) {
      return OpenIncrement(vc[l], dt, k1[l], k2[l], dt6, failed);
    });
  }

  // (K1 + K2 4 + K3) / 6, in 6 u (|K1| + 4 |K2| + |K3|) / 6; where both sums are exact in double
  // only the division rounds, and a quotient on a half that is exact (6 h the sum) rounds away.
  template <bool kCareful>
  D Sixth(D k1, D k2, D k3) {
    const D four = k2 * 4.0, s1 = k1 + four, s2 = s1 + k3;
    const D d = s2 / 6.0;
    const D bound = 6 * kU * (Abs(k1) + 4.0 * Abs(k2) + Abs(k3)) / 6.0;
    const D r = Round40(d);
    const M exact = SumIsExact<L>(k1, four, s1) & SumIsExact<L>(s1, k3, s2);
    const M onHalf = OnHalf<L>(d);
    const M agree = Agree<L>(d, bound);
    const M quotientDecided = exact & InRange<L>(r) & (~onHalf | L::Equal(6.0 * d, s2));
    L::Count(sums, quotientDecided & onHalf & ~agree);
    return Decided<kCareful>(r, ~(agree | quotientDecided),
                             [=, this](int l) { return OpenSixth(k1[l], k2[l], k3[l], failed); });
  }

  // q + dq, one rounding; on a half an exact sum rounds away.
  template <bool kCareful>
  D Sum(D qc, D dq) {
    const D d = qc + dq, r = Round40(d);
    const M onHalf = OnHalf<L>(d);
    const M decided = InRange<L>(r) & (~onHalf | SumIsExact<L>(qc, dq, d));
    L::Count(sums, onHalf & decided);
    return Decided<kCareful>(r, ~decided,
                             [=, this](int l) { return OpenSum(qc[l], dq[l], failed); });
  }

  double TimeSum(double t, double dt) {
    const double d = t + dt;
    const long long b = __builtin_bit_cast(long long, d);
    const double r = __builtin_bit_cast(double, (b + kHalfBits) & ~kCutBits);
    const double m = __builtin_fabs(r);
    if ((b & kCutBits) != kHalfBits && m >= 0x1p-128 && m < 0x1p127) [[likely]]
      return r;
    return OpenSum(t, dt, failed);
  }

  StepData& s;
  bool failed = false;
  M open = {};     // the lanes the current evaluation left open
  typename L::Tally halves = {};  // the pairs' lanes decided on a half
  typename L::Tally sums = {};    // the coordinates' lanes decided on a half
  D gmOwn, gmNext, gmPrev, threshold, soft;
  XY q, v, dq, dv, qNext, vNext;
};

}  // namespace
}  // namespace threebody::lanes
