// The double evaluation of the vomber3 step with the three bodies in lanes, included once by the
// file of each instruction set (everything here has internal linkage, so no copy built for one set
// can stand in for another's).
//
// A coordinate of the three bodies is one vector of four doubles, bodies 1, 2, 3 in lanes 0..2
// and lane 3 a copy of lane 0, so that every lane holds a real value and the turns that pair a
// body with the next (lane i with i + 1) are one shuffle; a pair's values (12, 23, 31) sit in the
// lane of its first body. Each stored value is decided as in double_step.cpp, whose bounds and
// operand orders these are: all the lanes of a stored vector at once, one predicted branch for
// "every lane decided", and a lane left open is worked out alone by the scalar evaluation
// (double_step_data.h). The decisions that would leave a value open on most steps are taken in
// the lanes instead: a root on a 40-bit half goes on as both neighbours until its exact rest has
// chosen one (when the reciprocal of its denominator is taken), and a sum or a sixth that is
// exact in double rounds its half away from zero as the store does.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "threebody/double_step_data.h"

// Vectors of four doubles pass between these functions in registers of whatever width the
// build has; every function is internal, so no other code sees that convention.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace threebody::lanes {
namespace {

typedef double D __attribute__((vector_size(32)));
typedef long long I __attribute__((vector_size(32)));

constexpr double kU = 0x1p-53;
constexpr long long kHalfBits = static_cast<long long>(kHalf);
constexpr long long kCutBits = static_cast<long long>(kCut);
constexpr long long kMagnitude = 0x7fffffffffffffffLL;
constexpr long long kExponent = 0x7ffLL << 52;

// Lane i takes lane i + 1 (and i - 1), the three bodies in a ring; lane 3 stays lane 0's copy.
inline D Next(D v) { return __builtin_shufflevector(v, v, 1, 2, 0, 1); }
inline D Prev(D v) { return __builtin_shufflevector(v, v, 2, 0, 1, 2); }

inline D Round40(D d) { return (D)(((I)d + kHalfBits) & ~kCutBits); }
inline D Trunc40(D d) { return (D)((I)d & ~kCutBits); }
inline I OnHalf(D d) { return ((I)d & kCutBits) == kHalfBits; }
inline D Abs(D d) { return (D)((I)d & kMagnitude); }
// A stored value within 2^-128 .. below 2^127 (not 0, not NaN).
inline I InRange(D r) {
  const D m = Abs(r);
  return (m >= 0x1p-128) & (m < 0x1p127);
}
// Both ends of the bound round to one value in range (the ends compared as doubles: zeros are
// out of range anyway).
inline I Agree(D d, D bound) {
  const D low = Round40(d - bound);
  return (low == Round40(d + bound)) & InRange(low);
}
// The 64-bit significand's half unit in the last place of d's binade.
inline D HalfUlp64(D d) { return (D)((I)d & kExponent) * 0x1p-64; }

// Lanes 0..2 of a mask, one bit each.
inline int LanesOf(I m) {
#if defined(__AVX__)
  return _mm256_movemask_pd((__m256d)m) & 7;
#elif defined(__SSE2__)
  const D v = (D)m;
  return (_mm_movemask_pd((__m128d)__builtin_shufflevector(v, v, 0, 1)) |
          _mm_movemask_pd((__m128d)__builtin_shufflevector(v, v, 2, 3)) << 2) &
         7;
#else
  return (m[0] != 0 ? 1 : 0) | (m[1] != 0 ? 2 : 0) | (m[2] != 0 ? 4 : 0);
#endif
}

inline D Sqrt(D x) {
#if defined(__AVX__)
  return (D)_mm256_sqrt_pd((__m256d)x);
#elif defined(__SSE2__)
  const __m128d low = _mm_sqrt_pd((__m128d)__builtin_shufflevector(x, x, 0, 1));
  const __m128d high = _mm_sqrt_pd((__m128d)__builtin_shufflevector(x, x, 2, 3));
  return __builtin_shufflevector(low, high, 0, 1, 2, 3);
#else
  // Lane by lane where there are no SSE2 intrinsics (each root correctly rounded all the same).
  return D{__builtin_sqrt(x[0]), __builtin_sqrt(x[1]), __builtin_sqrt(x[2]), __builtin_sqrt(x[3])};
#endif
}

// r with its open lanes worked out alone, lane 3 kept lane 0's copy. The values it reads are
// copied into `value`, so that none of them has to be kept in memory on the way that decides.
template <typename Open>
[[gnu::noinline, gnu::cold]] D Settle(D r, int open, Open value) {
  for (int l = 0; l < 3; ++l)
    if (open >> l & 1) r[l] = value(l);
  r[3] = r[0];
  return r;
}

struct XY {
  D x, y;
};

class Kernel {
 public:
  explicit Kernel(StepData& data) : s(data) {
    const auto ring = [](const double* v, int c) { return D{v[c], v[c + 2], v[c + 4], v[c]}; };
    gmOwn = D{s.gm[0], s.gm[1], s.gm[2], s.gm[0]};
    gmNext = Next(gmOwn);
    gmPrev = Prev(gmOwn);
    threshold = D{s.threshold[0], s.threshold[1], s.threshold[2], s.threshold[0]};
    soft = D{s.soft[0], s.soft[1], s.soft[2], s.soft[0]};
    q = {ring(s.q, 0), ring(s.q, 1)};
    v = {ring(s.v, 0), ring(s.v, 1)};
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
    const auto unring = [](double* out, D x, D y) {
      for (int l = 0; l < 3; ++l) {
        out[2 * l] = x[l];
        out[2 * l + 1] = y[l];
      }
    };
    unring(s.a3, a.x, a.y);
    unring(s.dq, dq.x, dq.y);
    unring(s.dv, dv.x, dv.y);
    unring(s.qNext, qNext.x, qNext.y);
    unring(s.vNext, vNext.x, vNext.y);
    s.halves = -(halves[0] + halves[1] + halves[2]);
    return true;
  }

 private:
  // One evaluation, all its lanes decided at once: K of the accelerations a at q (the first) or at
  // q + v c1 + k c2. Where a lane is left open, the evaluation again with each stored vector
  // decided before it is used, its open lanes worked out alone.
  XY Stage(bool first, double c1, XY k, double c2, XY& a) {
    open = I{};
    const I before = halves;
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
    const XY p = first ? q : XY{Advanced<kCareful>(q.x, v.x, c1, k.x, c2),
                                Advanced<kCareful>(q.y, v.y, c1, k.y, c2)};
    a = Accelerations<kCareful>(p);
    return {Product<kCareful>(a.x, s.dt), Product<kCareful>(a.y, s.dt)};
  }

  // The increments and the new positions and velocities.
  template <bool kCareful>
  void Final(XY K1, XY K2, XY K3) {
    open = I{};
    dq = {Increment<kCareful>(v.x, K1.x, K2.x), Increment<kCareful>(v.y, K1.y, K2.y)};
    dv = {Sixth<kCareful>(K1.x, K2.x, K3.x), Sixth<kCareful>(K1.y, K2.y, K3.y)};
    qNext = {Sum<kCareful>(q.x, dq.x), Sum<kCareful>(q.y, dq.y)};
    vNext = {Sum<kCareful>(v.x, dv.x), Sum<kCareful>(v.y, dv.y)};
  }
  [[gnu::noinline]] void CarefulFinal(XY K1, XY K2, XY K3) { Final<true>(K1, K2, K3); }

  // r as the lanes decided it; lanes `undecided` left open: noted (the evaluation is done again),
  // or, done again, worked out alone.
  template <bool kCareful, typename Open>
  D Decided(D r, I undecided, Open value) {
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
    const D nx = Next(p.x), ny = Next(p.y);
    const D dx = p.x - nx, dy = p.y - ny;  // the pairs' first body less the second

    // (x1 - x2)^2 + (y1 - y2)^2, in 7 u S.
    const D sd = dx * dx + dy * dy;
    const D S = Decided<kCareful>(Round40(sd), ~Agree(sd, 7 * kU * sd), [=, this](int l) {
      return OpenSquare(p.x[l], nx[l], p.y[l], ny[l], failed);
    });

    // The root, one rounding. On a half h both h rounded up and cut go on, the exact rest
    // S - h^2 choosing (as the root alone does) in time for the reciprocal.
    const D rd = Sqrt(S);
    const I rootOpen = ~InRange(Round40(rd));
    const D up = Decided<kCareful>(Round40(rd), rootOpen,
                                   [=, this](int l) { return OpenRoot(S[l], failed); });
    const D down = kCareful ? (rootOpen ? up : Trunc40(rd)) : Trunc40(rd);
    const I onHalf = OnHalf(rd) & ~rootOpen;
    const D high = (D)((I)rd & ~((1LL << 33) - 1)), low = rd - high;
    const D rest = ((S - high * high) - 2.0 * high * low) - low * low;
    const I cut = onHalf & ~(rest > -(rd * (2.0 * HalfUlp64(rd))));
    halves += onHalf;

    // The softening on either root, the denominators S R (one rounding) and their reciprocals.
    const D sUp = threshold > up ? soft : S, sDown = threshold > down ? soft : S;
    const D cUp = sUp * up, cDown = sDown * down;
    const D storedUp = Round40(cUp), storedDown = Round40(cDown);
    const D inverseUp = 1.0 / storedUp, inverseDown = 1.0 / storedDown;
    const D cd = cut ? cDown : cUp;
    const D sr = cut ? sDown : sUp, r = cut ? down : up;
    const D stored = cut ? storedDown : storedUp;
    const D C = Decided<kCareful>(stored, OnHalf(cd) | ~InRange(stored),
                                  [=, this](int l) { return OpenProduct(sr[l], r[l], failed); });
    D inverse = cut ? inverseDown : inverseUp;
    if constexpr (kCareful) {
      if (LanesOf(~(C > 0.0))) failed = true;
      inverse = 1.0 / C;
    }

    // Gm_j (q_j - q_i) / C_ij + Gm_k (q_k - q_i) / C_ik with g = Gm (1 / C), in 8 u (|t1| + |t2|):
    // body i's pull from the next body, from its own pair, and from the previous one, from the
    // previous body's pair.
    const D gNext = gmNext * inverse, gOwn = gmOwn * inverse;
    const D t1x = gNext * (nx - p.x), t2x = Prev(gOwn * dx);
    const D t1y = gNext * (ny - p.y), t2y = Prev(gOwn * dy);
    const D axd = t1x + t2x, ayd = t1y + t2y;
    const D px = Prev(p.x), py = Prev(p.y), cPrev = Prev(C);
    const auto pull = [=, this](D qi, D qNext, D qPrev) {
      return [=, this](int l) {
        return OpenPull(gmNext[l], qNext[l], C[l], gmPrev[l], qPrev[l], cPrev[l], qi[l], failed);
      };
    };
    return {Decided<kCareful>(Round40(axd), ~Agree(axd, 8 * kU * (Abs(t1x) + Abs(t2x))),
                              pull(p.x, nx, px)),
            Decided<kCareful>(Round40(ayd), ~Agree(ayd, 8 * kU * (Abs(t1y) + Abs(t2y))),
                              pull(p.y, ny, py))};
  }

  // K = a dt, one rounding.
  template <bool kCareful>
  D Product(D a, double b) {
    const D d = a * b, r = Round40(d);
    return Decided<kCareful>(r, OnHalf(d) | ~InRange(r),
                             [=, this](int l) { return OpenProduct(a[l], b, failed); });
  }

  // q + v c1 + K c2, in 6 u (|q| + |v c1| + |K c2|).
  template <bool kCareful>
  D Advanced(D qc, D vc, double c1, D k, double c2) {
    const D t1 = vc * c1, t2 = k * c2;
    const D d = qc + t1 + t2;
    return Decided<kCareful>(
        Round40(d), ~Agree(d, 6 * kU * (Abs(qc) + Abs(t1) + Abs(t2))),
        [=, this](int l) { return OpenAdvanced(qc[l], vc[l], c1, k[l], c2, failed); });
  }

  // v dt + (K1 + K2 2) dt6, in 6 u (|v dt| + (|K1| + 2 |K2|) |dt6|).
  template <bool kCareful>
  D Increment(D vc, D k1, D k2) {
    const double dt = s.dt, dt6 = s.dt6;
    const D t1 = vc * dt, t2 = (k1 + k2 * 2.0) * dt6;
    const D bound = 6 * kU * (Abs(t1) + (Abs(k1) + 2.0 * Abs(k2)) * __builtin_fabs(dt6));
    const D d = t1 + t2;
    return Decided<kCareful>(Round40(d), ~Agree(d, bound), [=, this](int l) {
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
    const I exact = SumIsExact(k1, four, s1) & SumIsExact(s1, k3, s2);
    const I onHalf = OnHalf(d);
    const I agree = Agree(d, bound);
    const I quotientDecided = exact & InRange(r) & (~onHalf | (6.0 * d == s2));
    halves += quotientDecided & onHalf & ~agree;
    return Decided<kCareful>(r, ~(agree | quotientDecided),
                             [=, this](int l) { return OpenSixth(k1[l], k2[l], k3[l], failed); });
  }

  // q + dq, one rounding; on a half an exact sum rounds away.
  template <bool kCareful>
  D Sum(D qc, D dq) {
    const D d = qc + dq, r = Round40(d);
    const I onHalf = OnHalf(d);
    const I decided = InRange(r) & (~onHalf | SumIsExact(qc, dq, d));
    halves += onHalf & decided;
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

  static I SumIsExact(D a, D b, D sum) {
    const D back = sum - a;
    return ((a - (sum - back)) + (b - back)) == 0.0;
  }

  StepData& s;
  bool failed = false;
  I open = {};    // the lanes the current evaluation left open
  I halves = {};  // minus the lanes decided on a half
  D gmOwn, gmNext, gmPrev, threshold, soft;
  XY q, v, dq, dv, qNext, vNext;
};

}  // namespace
}  // namespace threebody::lanes
