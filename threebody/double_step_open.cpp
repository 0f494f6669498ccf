// The values of the vomber3 step that the lanes (double_step_kernel.h) leave open, each worked out
// alone in double with its error bound, in double-double, and in the extended evaluation.
//
// A value of one correctly rounded operation on stored values (a product, a sum, a square root)
// rounds to Real6 as its exact result does unless its double lies exactly on a 40-bit half.
// A value of several operations carries a bound k u M, M the sum of the magnitudes of its terms
// and u the unit roundoff of double. Its double is off the exact value by at most n u M, n the
// number of double roundings on the longest path to it, where the path of a product runs through
// both its factors, whose relative errors add (a rounding before a square counts twice); its
// extended result is off by 2^-11 of that. k is n plus two: the rounding of the bound's two ends
// takes at most one u M off the bound (the roundings of M and of the bound far less), which
// leaves a margin of about one u M. When both ends round to the same Real6, so does the extended
// result. Each constant here is n + 3, one more than needed, kept as it was. A stored value
// always lies in Real6's range here, and every double intermediate of values in that range stays
// well inside the double range, so nothing underflows.
//
// The lanes decide the same values by the same bounds; a value they leave open is worked out here
// again from the stored values it reads, and most often decided here after all (on a half, in
// double-double).
#include <array>
#include <cmath>

#include "real6/extended.h"
#include "threebody/double_step_data.h"
#include "threebody/double_step_rounding.h"

namespace threebody {

namespace {

using namespace double_rounding;  // NOLINT(google-build-using-namespace)

using Coordinates = std::array<double, 6>;  // x1, y1, x2, y2, x3, y3

class Step {
 public:

  bool failed = false;  // a value beyond Real6's range, or a zero denominator

  // The product a b, one correctly rounded operation; `extended` gives the extended
  // evaluation's value when neither the double nor the exact product (the extended one is within
  // 2^-64 of it) can decide. A zero is exact (no double intermediate here underflows), and stored
  // as 0.
  template <typename Extended>
  double Product(double a, double b, Extended extended) {
    const double d = a * b;
    return SingleOr(d, [&] {
      if (d == 0.0) return 0.0;
      return PairDecidedOr(ExactProduct(a, b), std::fabs(d) * 0x1p-64,
                           [&] { return Again(extended()); });
    });
  }

  // A longer evaluation; a zero bound means that every term was zero. Where the double cannot
  // decide, `exact` gives the value in double-double, and the extended result lies within 2^-11
  // of the double's bound of the exact value (its roundings are those of the double path, or
  // fewer, at 2^-64): only a value that close to a half is worked out by `extended`.
  template <typename Exact, typename Extended>
  double Bounded(double d, double bound, Exact exact, Extended extended) {
    return BoundedOr(d, bound, [&] {
      if (bound == 0.0) return 0.0;
      return PairDecidedOr(exact(), bound * 0x1p-11, [&] { return Again(extended()); });
    });
  }

  // q + dq, one rounding. On a half, the exact rest of the sum decides.
  double Sum(double q, double dq) {
    const double d = q + dq;
    return SingleOr(d, [&] { return SumOffTheFastPath(q, dq, d); });
  }

  // The square root of a stored value. On a half h, S - h^2, worked out exactly from h split in
  // two halves of at most 21 bits, decides: the extended root reaches h - ulp/2 exactly when
  // S - h^2 > -h ulp (the two sides lie on a grid that the tiny (ulp/2)^2 cannot straddle).
  double Root(double S) {
    const double d = SquareRoot(S);
    return SingleOr(d, [&] { return RootOffTheFastPath(S, d); });
  }

  // (K1 + K2 4 + K3) / 6: two sums and the division, three roundings; k = 5 would do, 6 is kept
  // (the terms are K1 / 6, K2 4 / 6 and K3 / 6). When the sum is exact in double (it is in the
  // extended evaluation then too), only the division rounds, and on a half the exact S - 6h
  // decides.
  double Sixth(double k1, double k2, double k3) {
    const double bound = 6 * kU * (std::fabs(k1) + 4.0 * std::fabs(k2) + std::fabs(k3)) / 6.0;
    return BoundedOr((k1 + k2 * 4.0 + k3) / 6.0, bound,
                     [&] { return SixthOffTheFastPath(k1, k2, k3, bound); });
  }

  // (x1 - x2)^2 + (y1 - y2)^2: the difference, counted twice, the square and the sum, four
  // roundings on the path of a square; k = 6 would do, 7 is kept. M is d itself: the terms are
  // squares, and d is off their sum by at most 4 u of it.
  double SumOfSquares(double x1, double x2, double y1, double y2) {
    const double dx = x1 - x2, dy = y1 - y2;
    const double d = dx * dx + dy * dy;
    const auto exact = [=] {
      const Pair dx = ExactSum(x1, -x2), dy = ExactSum(y1, -y2);
      return dx * dx + dy * dy;
    };
    return Bounded(d, 7 * kU * d, exact, [=] {
      const real6::Extended X1 = x1, X2 = x2, Y1 = y1, Y2 = y2;
      return (X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2);
    });
  }

  // One body's acceleration Gm_j (q_j - q_i) / C_ij + Gm_k (q_k - q_i) / C_ik, from the
  // differences and g = Gm (1 / C): the difference, the reciprocal, g, the product and the sum,
  // five roundings on the path of a term; k = 7 would do, 8 is kept.
  template <typename Exact, typename Extended>
  double Pull(double g1, double diff1, double g2, double diff2, Exact exact, Extended extended) {
    const double t1 = g1 * diff1, t2 = g2 * diff2;
    return Bounded(t1 + t2, 8 * kU * (std::fabs(t1) + std::fabs(t2)), exact, extended);
  }

  // q + v c1 + K c2, as the positions of the second and third evaluations: the product and two
  // sums, three roundings on the path of v c1; k = 5 would do, 6 is kept.
  double Advanced(double q, double v, double c1, double k, double c2) {
    const double t1 = v * c1, t2 = k * c2;
    const double d = q + t1 + t2;
    const auto exact = [=] { return Pair{q, 0.0} + ExactProduct(v, c1) + ExactProduct(k, c2); };
    return Bounded(d, 6 * kU * (std::fabs(q) + std::fabs(t1) + std::fabs(t2)), exact, [=] {
      const real6::Extended Q = q, V = v, C1 = c1, K = k, C2 = c2;
      return Q + V * C1 + K * C2;
    });
  }

  // The accelerations at the positions q.
  Coordinates Evaluate(const lanes::StepData& d, const Coordinates& q) {
    const double Gm1 = d.gm[0], Gm2 = d.gm[1], Gm3 = d.gm[2];
    const double x1 = q[0], y1 = q[1], x2 = q[2], y2 = q[3], x3 = q[4], y3 = q[5];
    double S12 = SumOfSquares(x1, x2, y1, y2);
    double S23 = SumOfSquares(x2, x3, y2, y3);
    double S31 = SumOfSquares(x3, x1, y3, y1);
    const double R12 = Root(S12), R23 = Root(S23), R31 = Root(S31);
    if (d.threshold[0] > R12) S12 = d.soft[0];
    if (d.threshold[1] > R23) S23 = d.soft[1];
    if (d.threshold[2] > R31) S31 = d.soft[2];
    const double C12 = Product(S12, R12, [=] { return static_cast<real6::Extended>(S12) * R12; });
    const double C23 = Product(S23, R23, [=] { return static_cast<real6::Extended>(S23) * R23; });
    const double C31 = Product(S31, R31, [=] { return static_cast<real6::Extended>(S31) * R31; });
    if (!(C12 > 0.0 && C23 > 0.0 && C31 > 0.0)) failed = true;
    const double i12 = 1.0 / C12, i23 = 1.0 / C23, i31 = 1.0 / C31;
    const double g1of12 = Gm1 * i12, g2of12 = Gm2 * i12;
    const double g2of23 = Gm2 * i23, g3of23 = Gm3 * i23;
    const double g3of31 = Gm3 * i31, g1of31 = Gm1 * i31;
    // The extended terms in the operand order of the equations: Gm (q_j - q_i) / C.
    const auto term = [](double gm, double qj, double qi, double c) {
      return static_cast<real6::Extended>(gm) * (static_cast<real6::Extended>(qj) - qi) / c;
    };
    // The same terms in double-double.
    const auto pair = [](double gm, double qj, double qi, double c) {
      return ExactSum(qj, -qi) * Pair{gm, 0.0} / c;
    };
    const double m1 = Gm1, m2 = Gm2, m3 = Gm3;
    Coordinates a;
    a[0] = Pull(g2of12, x2 - x1, g3of31, x3 - x1,
                 [=] { return pair(m2, x2, x1, C12) + pair(m3, x3, x1, C31); },
                 [=] { return term(m2, x2, x1, C12) + term(m3, x3, x1, C31); });
    a[1] = Pull(g2of12, y2 - y1, g3of31, y3 - y1,
                 [=] { return pair(m2, y2, y1, C12) + pair(m3, y3, y1, C31); },
                 [=] { return term(m2, y2, y1, C12) + term(m3, y3, y1, C31); });
    a[2] = Pull(g3of23, x3 - x2, g1of12, x1 - x2,
                 [=] { return pair(m3, x3, x2, C23) + pair(m1, x1, x2, C12); },
                 [=] { return term(m3, x3, x2, C23) + term(m1, x1, x2, C12); });
    a[3] = Pull(g3of23, y3 - y2, g1of12, y1 - y2,
                 [=] { return pair(m3, y3, y2, C23) + pair(m1, y1, y2, C12); },
                 [=] { return term(m3, y3, y2, C23) + term(m1, y1, y2, C12); });
    a[4] = Pull(g1of31, x1 - x3, g2of23, x2 - x3,
                 [=] { return pair(m1, x1, x3, C31) + pair(m2, x2, x3, C23); },
                 [=] { return term(m1, x1, x3, C31) + term(m2, x2, x3, C23); });
    a[5] = Pull(g1of31, y1 - y3, g2of23, y2 - y3,
                 [=] { return pair(m1, y1, y3, C31) + pair(m2, y2, y3, C23); },
                 [=] { return term(m1, y1, y3, C31) + term(m2, y2, y3, C23); });
    return a;
  }

  // v dt + (K1 + K2 2) dt6: the inner sum, the product and the sum, three roundings on the path
  // of K1; k = 5 would do, 6 is kept.
  double Increment(double v, double dt, double k1, double k2, double dt6) {
    const double t1 = v * dt, t2 = (k1 + k2 * 2.0) * dt6;
    const double bound =
        6 * kU * (std::fabs(t1) + (std::fabs(k1) + 2.0 * std::fabs(k2)) * std::fabs(dt6));
    const auto exact = [=] {
      return ExactProduct(v, dt) + ExactSum(k1, k2 * 2.0) * Pair{dt6, 0.0};
    };
    return Bounded(t1 + t2, bound, exact, [=] {
      const real6::Extended V = v, DT = dt, k1e = k1, k2e = k2, dt6e = dt6;
      return V * DT + (k1e + k2e * 2.0_ext) * dt6e;
    });
  }

 private:
  [[gnu::noinline]] double SumOffTheFastPath(double q, double dq, double d) {
    const Bits b = ToBits(d);
    if (d == 0.0) return 0.0;
    if (!InRange(Round40(b))) return Again(static_cast<real6::Extended>(q) + dq);
    const double back = d - q;  // the rest q + dq - d, exactly (TwoSum)
    const double rest = (q - (d - back)) + (dq - back);
    return ResolveHalf(b, (d < 0.0 ? -rest : rest) >= -HalfUlp64(d));
  }

  [[gnu::noinline]] double RootOffTheFastPath(double S, double d) {
    const Bits b = ToBits(d);
    if (d == 0.0) return 0.0;
    if (!InRange(Round40(b))) return Again(real6::Sqrt(S));
    const double high = FromBits(b & ~((Bits{1} << 33) - 1));  // the leading 20 bits
    const double low = d - high;
    const double rest = ((S - high * high) - 2.0 * high * low) - low * low;
    return ResolveHalf(b, rest > -(d * (2.0 * HalfUlp64(d))));
  }

  [[gnu::noinline]] double SixthOffTheFastPath(double k1, double k2, double k3, double bound) {
    if (bound == 0.0) return 0.0;
    const auto extended = [=, this] {
      return Again((static_cast<real6::Extended>(k1) + static_cast<real6::Extended>(k2) * 4.0_ext +
                    k3) / 6.0_ext);
    };
    const double a = k2 * 4.0, s1 = k1 + a, s2 = s1 + k3;
    if (!SumIsExact(k1, a, s1) || !SumIsExact(s1, k3, s2)) return extended();
    const double d = s2 / 6.0;
    const Bits b = ToBits(d);
    if (!InRange(Round40(b))) return extended();
    if (!OnHalf(b)) return FromBits(Round40(b));
    return ResolveHalf(b, std::fabs(s2) - 6.0 * std::fabs(d) >= -6.0 * HalfUlp64(d));
  }

  // The extended evaluation's stored value, for the rare value the bound leaves open.
  [[gnu::noinline, gnu::cold]] double Again(real6::Extended extended) {
    ++counts.recomputed;
    const Real6 r(extended);
    if (!r.IsFinite()) failed = true;
    return r.AsDouble();
  }
};

}  // namespace

namespace lanes {

using real6::Extended;

// What `work` gives on a step of its own, its fault noted in `failed`.
template <typename Work>
double Alone(bool& failed, Work work) {
  Step step;
  const double r = work(step);
  if (step.failed) failed = true;
  return r;
}

double OpenSquare(double x1, double x2, double y1, double y2, bool& failed) {
  return Alone(failed, [&](Step& step) { return step.SumOfSquares(x1, x2, y1, y2); });
}

double OpenRoot(double s, bool& failed) {
  return Alone(failed, [&](Step& step) { return step.Root(s); });
}

double OpenProduct(double a, double b, bool& failed) {
  return Alone(failed, [&](Step& step) {
    return step.Product(a, b, [=] { return static_cast<Extended>(a) * b; });
  });
}

// Gm_a (q_a - q_i) / C_a + Gm_b (q_b - q_i) / C_b with g = Gm (1 / C), the reciprocals given.
static double PullOf(Step& step, double gmA, double qA, double cA, double iA, double gmB,
                     double qB, double cB, double iB, double qi) {
  // The extended terms in the operand order of the equations, Gm (q_j - q_i) / C, and the same
  // terms in double-double.
  const auto term = [=](double gm, double qj, double c) {
    return static_cast<Extended>(gm) * (static_cast<Extended>(qj) - qi) / c;
  };
  const auto pair = [=](double gm, double qj, double c) {
    return ExactSum(qj, -qi) * Pair{gm, 0.0} / c;
  };
  return step.Pull(
      gmA * iA, qA - qi, gmB * iB, qB - qi, [=] { return pair(gmA, qA, cA) + pair(gmB, qB, cB); },
      [=] { return term(gmA, qA, cA) + term(gmB, qB, cB); });
}

double OpenPull(double gmA, double qA, double cA, double gmB, double qB, double cB, double qi,
                bool& failed) {
  return Alone(failed, [&](Step& step) {
    return PullOf(step, gmA, qA, cA, 1.0 / cA, gmB, qB, cB, 1.0 / cB, qi);
  });
}

double OpenAdvanced(double q, double v, double c1, double k, double c2, bool& failed) {
  return Alone(failed, [&](Step& step) { return step.Advanced(q, v, c1, k, c2); });
}

double OpenIncrement(double v, double dt, double k1, double k2, double dt6, bool& failed) {
  return Alone(failed, [&](Step& step) { return step.Increment(v, dt, k1, k2, dt6); });
}

double OpenSixth(double k1, double k2, double k3, bool& failed) {
  return Alone(failed, [&](Step& step) { return step.Sixth(k1, k2, k3); });
}

double OpenSum(double q, double dq, bool& failed) {
  return Alone(failed, [&](Step& step) { return step.Sum(q, dq); });
}

// The same step value by value, where no wider lanes run: each value decided as soon as it is
// worked out.
bool StepBaseline(StepData& d) {
  Step step;
  bool& failed = step.failed;
  const double dt = d.dt, dt2 = d.dt2, dt6 = d.dt6, dt8 = d.dt8;
  Coordinates q, v;
  for (int i = 0; i < 6; ++i) {
    q[i] = d.q[i];
    v[i] = d.v[i];
  }
  // K = a dt, one rounding.
  const auto K = [&](const Coordinates& a) {
    Coordinates k;
    for (int i = 0; i < 6; ++i)
      k[i] = step.Product(a[i], dt, [&] { return static_cast<Extended>(a[i]) * dt; });
    return k;
  };
  // The positions of the later evaluations: q + v c1 + K c2.
  const auto Ahead = [&](double c1, const Coordinates& k, double c2) {
    Coordinates ahead;
    for (int i = 0; i < 6; ++i) ahead[i] = step.Advanced(q[i], v[i], c1, k[i], c2);
    return ahead;
  };
  const Coordinates K1 = K(step.Evaluate(d, q));
  const Coordinates K2 = K(step.Evaluate(d, Ahead(dt2, K1, dt8)));
  const Coordinates a3 = step.Evaluate(d, Ahead(dt, K2, dt2));
  const Coordinates K3 = K(a3);
  for (int i = 0; i < 6; ++i) {
    d.a3[i] = a3[i];
    d.dq[i] = step.Increment(v[i], dt, K1[i], K2[i], dt6);
    d.dv[i] = step.Sixth(K1[i], K2[i], K3[i]);
  }
  d.tNext = step.Sum(d.t, dt);
  for (int i = 0; i < 6; ++i) {
    d.qNext[i] = step.Sum(q[i], d.dq[i]);
    d.vNext[i] = step.Sum(v[i], d.dv[i]);
  }
  d.halves = 0;  // counted where they are decided
  return !failed;
}

}  // namespace lanes

}  // namespace threebody
