// The double evaluation of the vomber3 step and its error bounds.
//
// A value of one correctly rounded operation on stored values (a product, a sum, a square root)
// rounds to Real6 as its exact result does unless its double lies exactly on a 40-bit half.
// A value of several operations carries a bound k * u * M on the distance of both its double and
// its extended result from the exact one, where M is the sum of the magnitudes of its terms, u the
// unit roundoff of double and k the number of roundings on the longest path through it plus three
// (the extended roundings, the approximations in M and the rounding of the bound's own ends); when
// both ends of that interval round to the same Real6, so does the extended result. A stored value
// always lies in Real6's range here, and every double intermediate of values in that range stays
// well inside the double range, so nothing underflows.
#include "threebody/double_step.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "threebody/parameters.h"

namespace threebody {

namespace {

using Bits = std::uint64_t;

constexpr double kU = 0x1p-53;
constexpr Bits kCut = (Bits{1} << 13) - 1;  // the bits below the 40 significant ones
constexpr Bits kHalf = Bits{1} << 12;       // the 41st significant bit
constexpr Bits kSign = Bits{1} << 63;
constexpr Bits kLowest = Bits{1023 - 128} << 52;  // 2^-128
constexpr Bits kSpan = Bits{127 + 128} << 52;     // 2^-128 .. below 2^127

inline Bits ToBits(double d) { return std::bit_cast<Bits>(d); }
inline double FromBits(Bits b) { return std::bit_cast<double>(b); }
// The 40-bit rounding of a double, an exact half away from zero; a carry raises the exponent.
inline Bits Round40(Bits b) { return (b + kHalf) & ~kCut; }
inline bool InRange(Bits r) { return ((r & ~kSign) - kLowest) < kSpan; }
DoubleStepCounts counts;

inline bool OnHalf(Bits b) { return (b & kCut) == kHalf; }

// A double h on a 40-bit half (41 significant bits) stores as Round40 when the extended result
// reaches it, or beyond, and as its truncation otherwise. The extended result of q reaches h
// when |q| >= |h| - ulp/2 of the 64-bit significand (at that point it rounds to even, to h).
inline double HalfUlp64(double h) {
  return FromBits(ToBits(h) & (Bits{0x7ff} << 52)) * 0x1p-64;
}
inline double ResolveHalf(Bits h, bool reached) {
  ++counts.halvesResolved;
  return FromBits(reached ? Round40(h) : h & ~kCut);
}


// Softening constants of a run, kept while the minimum distances stay as they are.
struct Softening {
  double rmin1 = std::numeric_limits<double>::quiet_NaN(), rmin2 = 0.0, rmin3 = 0.0;
  // (rmin_i + rmin_j) > R, for a stored R, is threshold > R: the sum in extended precision is a
  // double, or lies between two doubles and R must be at most the lower one.
  double threshold12 = 0.0, threshold23 = 0.0, threshold31 = 0.0;
  double soft12 = 0.0, soft23 = 0.0, soft31 = 0.0;  // the stored squares of the sums

  static double ThresholdOf(long double sum) {
    const double d = static_cast<double>(sum);
    return d < sum ? std::nextafter(d, std::numeric_limits<double>::infinity()) : d;
  }

  void Follow(const ThreeBodyParameters& p) {
    const auto same = [](Real6 a, double b) { return ToBits(a.AsDouble()) == ToBits(b); };
    if (same(p.rmin1, rmin1) && same(p.rmin2, rmin2) && same(p.rmin3, rmin3)) return;
    rmin1 = p.rmin1.AsDouble();
    rmin2 = p.rmin2.AsDouble();
    rmin3 = p.rmin3.AsDouble();
    threshold12 = ThresholdOf(p.rmin1 + p.rmin2);
    threshold23 = ThresholdOf(p.rmin2 + p.rmin3);
    threshold31 = ThresholdOf(p.rmin3 + p.rmin1);
    soft12 = Real6((p.rmin1 + p.rmin2) * (p.rmin1 + p.rmin2)).AsDouble();
    soft23 = Real6((p.rmin2 + p.rmin3) * (p.rmin2 + p.rmin3)).AsDouble();
    soft31 = Real6((p.rmin3 + p.rmin1) * (p.rmin3 + p.rmin1)).AsDouble();
  }
};
Softening softening;

struct Accelerations {
  double ax1, ay1, ax2, ay2, ax3, ay3;
};

class Step {
 public:
  explicit Step(const ThreeBodyParameters& p)
      : Gm1(p.Gm1.AsDouble()), Gm2(p.Gm2.AsDouble()), Gm3(p.Gm3.AsDouble()) {}

  bool failed = false;  // a value beyond Real6's range, or a zero denominator

  // The stored value of one correctly rounded operation, from its double result; `extended`
  // gives the extended evaluation's value when the double cannot decide. A zero is exact (no
  // double intermediate here underflows), and stored as 0.
  template <typename Extended>
  double Single(double d, Extended extended) {
    const Bits b = ToBits(d);
    const Bits r = Round40(b);
    if ((b & kCut) != kHalf && InRange(r)) [[likely]]
      return FromBits(r);
    if (d == 0.0) return 0.0;
    return Again(extended());
  }

  // The stored value of a longer evaluation, from its double result and the bound on its error.
  // A zero bound means that every term was zero.
  template <typename Extended>
  double Bounded(double d, double bound, Extended extended) {
    const Bits r = Round40(ToBits(d));
    if (Round40(ToBits(d - bound)) == r && Round40(ToBits(d + bound)) == r && InRange(r))
        [[likely]]
      return FromBits(r);
    if (bound == 0.0) return 0.0;
    return Again(extended());
  }

  // q + dq, one rounding. On a half, the exact rest of the sum decides.
  double Sum(double q, double dq) {
    const double d = q + dq;
    const Bits b = ToBits(d);
    const Bits r = Round40(b);
    if (!OnHalf(b) && InRange(r)) [[likely]]
      return FromBits(r);
    return SumOffTheFastPath(q, dq, d);
  }

  // The square root of a stored value. On a half h, S - h^2, worked out exactly from h split in
  // two halves of at most 21 bits, decides: the extended root reaches h - ulp/2 exactly when
  // S - h^2 > -h ulp (the two sides lie on a grid that the tiny (ulp/2)^2 cannot straddle).
  double Root(double S) {
    const double d = std::sqrt(S);
    const Bits b = ToBits(d);
    const Bits r = Round40(b);
    if (!OnHalf(b) && InRange(r)) [[likely]]
      return FromBits(r);
    return RootOffTheFastPath(S, d);
  }

  // (K1 + K2 4 + K3) / 6: three roundings. When the sum is exact in double (it is in the
  // extended evaluation then too), only the division rounds, and on a half the exact
  // S - 6h decides.
  double Sixth(double k1, double k2, double k3) {
    const double bound = 6 * kU * (std::fabs(k1) + 4.0 * std::fabs(k2) + std::fabs(k3)) / 6.0;
    const double d = (k1 + k2 * 4.0 + k3) / 6.0;
    const Bits r = Round40(ToBits(d));
    if (Round40(ToBits(d - bound)) == r && Round40(ToBits(d + bound)) == r && InRange(r))
        [[likely]]
      return FromBits(r);
    return SixthOffTheFastPath(k1, k2, k3, bound);
  }

  // (x1 - x2)^2 + (y1 - y2)^2: three roundings on the path of a square.
  double SumOfSquares(double x1, double x2, double y1, double y2) {
    const double dx = x1 - x2, dy = y1 - y2;
    const double d = dx * dx + dy * dy;
    return Bounded(d, 7 * kU * d, [=] {
      const long double X1 = x1, X2 = x2, Y1 = y1, Y2 = y2;
      return (X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2);
    });
  }

  // One body's acceleration Gm_j (q_j - q_i) / C_ij + Gm_k (q_k - q_i) / C_ik, from the
  // differences and g = Gm / C (two roundings): four roundings on the path of a term.
  template <typename Extended>
  double Pull(double g1, double diff1, double g2, double diff2, Extended extended) {
    const double t1 = g1 * diff1, t2 = g2 * diff2;
    return Bounded(t1 + t2, 8 * kU * (std::fabs(t1) + std::fabs(t2)), extended);
  }

  // q + v c1 + K c2, as the positions of the second and third evaluations.
  double Advanced(double q, double v, double c1, double k, double c2) {
    const double t1 = v * c1, t2 = k * c2;
    const double d = q + t1 + t2;
    return Bounded(d, 6 * kU * (std::fabs(q) + std::fabs(t1) + std::fabs(t2)), [=] {
      const long double Q = q, V = v, C1 = c1, K = k, C2 = c2;
      return Q + V * C1 + K * C2;
    });
  }

  Accelerations Evaluate(double x1, double y1, double x2, double y2, double x3, double y3) {
    double S12 = SumOfSquares(x1, x2, y1, y2);
    double S23 = SumOfSquares(x2, x3, y2, y3);
    double S31 = SumOfSquares(x3, x1, y3, y1);
    const double R12 = Root(S12), R23 = Root(S23), R31 = Root(S31);
    const Softening& soft = softening;
    if (soft.threshold12 > R12) S12 = soft.soft12;
    if (soft.threshold23 > R23) S23 = soft.soft23;
    if (soft.threshold31 > R31) S31 = soft.soft31;
    const double C12 = Single(S12 * R12, [=] { return static_cast<long double>(S12) * R12; });
    const double C23 = Single(S23 * R23, [=] { return static_cast<long double>(S23) * R23; });
    const double C31 = Single(S31 * R31, [=] { return static_cast<long double>(S31) * R31; });
    if (!(C12 > 0.0 && C23 > 0.0 && C31 > 0.0)) failed = true;
    const double i12 = 1.0 / C12, i23 = 1.0 / C23, i31 = 1.0 / C31;
    const double g1of12 = Gm1 * i12, g2of12 = Gm2 * i12;
    const double g2of23 = Gm2 * i23, g3of23 = Gm3 * i23;
    const double g3of31 = Gm3 * i31, g1of31 = Gm1 * i31;
    // The extended terms in the operand order of the equations: Gm (q_j - q_i) / C.
    const auto term = [](double gm, double qj, double qi, double c) {
      return static_cast<long double>(gm) * (static_cast<long double>(qj) - qi) / c;
    };
    const double m1 = Gm1, m2 = Gm2, m3 = Gm3;
    Accelerations a;
    a.ax1 = Pull(g2of12, x2 - x1, g3of31, x3 - x1,
                 [=] { return term(m2, x2, x1, C12) + term(m3, x3, x1, C31); });
    a.ay1 = Pull(g2of12, y2 - y1, g3of31, y3 - y1,
                 [=] { return term(m2, y2, y1, C12) + term(m3, y3, y1, C31); });
    a.ax2 = Pull(g3of23, x3 - x2, g1of12, x1 - x2,
                 [=] { return term(m3, x3, x2, C23) + term(m1, x1, x2, C12); });
    a.ay2 = Pull(g3of23, y3 - y2, g1of12, y1 - y2,
                 [=] { return term(m3, y3, y2, C23) + term(m1, y1, y2, C12); });
    a.ax3 = Pull(g1of31, x1 - x3, g2of23, x2 - x3,
                 [=] { return term(m1, x1, x3, C31) + term(m2, x2, x3, C23); });
    a.ay3 = Pull(g1of31, y1 - y3, g2of23, y2 - y3,
                 [=] { return term(m1, y1, y3, C31) + term(m2, y2, y3, C23); });
    return a;
  }

 private:
  [[gnu::noinline]] double SumOffTheFastPath(double q, double dq, double d) {
    const Bits b = ToBits(d);
    if (d == 0.0) return 0.0;
    if (!InRange(Round40(b))) return Again(static_cast<long double>(q) + dq);
    const double back = d - q;  // the rest q + dq - d, exactly (TwoSum)
    const double rest = (q - (d - back)) + (dq - back);
    return ResolveHalf(b, (d < 0.0 ? -rest : rest) >= -HalfUlp64(d));
  }

  [[gnu::noinline]] double RootOffTheFastPath(double S, double d) {
    const Bits b = ToBits(d);
    if (d == 0.0) return 0.0;
    if (!InRange(Round40(b))) return Again(sqrtl(S));
    const double high = FromBits(b & ~((Bits{1} << 33) - 1));  // the leading 20 bits
    const double low = d - high;
    const double rest = ((S - high * high) - 2.0 * high * low) - low * low;
    return ResolveHalf(b, rest > -(d * (2.0 * HalfUlp64(d))));
  }

  [[gnu::noinline]] double SixthOffTheFastPath(double k1, double k2, double k3, double bound) {
    if (bound == 0.0) return 0.0;
    const long double extended =
        (static_cast<long double>(k1) + static_cast<long double>(k2) * 4.0L + k3) / 6.0L;
    const double a = k2 * 4.0, s1 = k1 + a, s2 = s1 + k3;
    if (!ExactSum(k1, a, s1) || !ExactSum(s1, k3, s2)) return Again(extended);
    const double d = s2 / 6.0;
    const Bits b = ToBits(d);
    if (!InRange(Round40(b))) return Again(extended);
    if (!OnHalf(b)) return FromBits(Round40(b));
    return ResolveHalf(b, std::fabs(s2) - 6.0 * std::fabs(d) >= -6.0 * HalfUlp64(d));
  }

  static bool ExactSum(double a, double b, double s) {
    const double back = s - a;
    return (a - (s - back)) + (b - back) == 0.0;
  }

  // The extended evaluation's stored value, for the rare value the bound leaves open.
  [[gnu::noinline, gnu::cold]] double Again(long double extended) {
    ++counts.recomputed;
    const Real6 r(extended);
    if (!r.IsFinite()) failed = true;
    return r.AsDouble();
  }

  const double Gm1, Gm2, Gm3;
};

}  // namespace

bool DoubleAdvanceStep() {
  ThreeBodyParameters& p = params;
  softening.Follow(p);
  Step step(p);
  const StopData& s = p.stopdata;
  const double dt = p.dt.AsDouble(), dt2 = p.dt2.AsDouble(), dt6 = p.dt6.AsDouble(),
               dt8 = p.dt8.AsDouble();
  const double x1 = s.x1.AsDouble(), y1 = s.y1.AsDouble(), x2 = s.x2.AsDouble(),
               y2 = s.y2.AsDouble(), x3 = s.x3.AsDouble(), y3 = s.y3.AsDouble();
  const double vx1 = s.vx1.AsDouble(), vy1 = s.vy1.AsDouble(), vx2 = s.vx2.AsDouble(),
               vy2 = s.vy2.AsDouble(), vx3 = s.vx3.AsDouble(), vy3 = s.vy3.AsDouble();
  const long double DT = dt;

  // K = a dt, one rounding.
  const auto K = [&](double a) {
    return step.Single(a * dt, [=] { return static_cast<long double>(a) * DT; });
  };

  const Accelerations a1 = step.Evaluate(x1, y1, x2, y2, x3, y3);
  const double K1x1 = K(a1.ax1), K1y1 = K(a1.ay1), K1x2 = K(a1.ax2), K1y2 = K(a1.ay2),
               K1x3 = K(a1.ax3), K1y3 = K(a1.ay3);

  const Accelerations a2 = step.Evaluate(
      step.Advanced(x1, vx1, dt2, K1x1, dt8), step.Advanced(y1, vy1, dt2, K1y1, dt8),
      step.Advanced(x2, vx2, dt2, K1x2, dt8), step.Advanced(y2, vy2, dt2, K1y2, dt8),
      step.Advanced(x3, vx3, dt2, K1x3, dt8), step.Advanced(y3, vy3, dt2, K1y3, dt8));
  const double K2x1 = K(a2.ax1), K2y1 = K(a2.ay1), K2x2 = K(a2.ax2), K2y2 = K(a2.ay2),
               K2x3 = K(a2.ax3), K2y3 = K(a2.ay3);

  const Accelerations a3 = step.Evaluate(
      step.Advanced(x1, vx1, dt, K2x1, dt2), step.Advanced(y1, vy1, dt, K2y1, dt2),
      step.Advanced(x2, vx2, dt, K2x2, dt2), step.Advanced(y2, vy2, dt, K2y2, dt2),
      step.Advanced(x3, vx3, dt, K2x3, dt2), step.Advanced(y3, vy3, dt, K2y3, dt2));
  const double K3x1 = K(a3.ax1), K3y1 = K(a3.ay1), K3x2 = K(a3.ax2), K3y2 = K(a3.ay2),
               K3x3 = K(a3.ax3), K3y3 = K(a3.ay3);

  // v dt + (K1 + K2 2) dt6: three roundings on the path of K1.
  const auto Dq = [&](double v, double k1, double k2) {
    const double t1 = v * dt, t2 = (k1 + k2 * 2.0) * dt6;
    const double bound =
        6 * kU * (std::fabs(t1) + (std::fabs(k1) + 2.0 * std::fabs(k2)) * std::fabs(dt6));
    return step.Bounded(t1 + t2, bound, [=] {
      const long double V = v, K1 = k1, K2 = k2, Dt6 = dt6;
      return V * DT + (K1 + K2 * 2.0L) * Dt6;
    });
  };
  const auto Dv = [&](double k1, double k2, double k3) { return step.Sixth(k1, k2, k3); };
  const double dx1 = Dq(vx1, K1x1, K2x1), dy1 = Dq(vy1, K1y1, K2y1);
  const double dx2 = Dq(vx2, K1x2, K2x2), dy2 = Dq(vy2, K1y2, K2y2);
  const double dx3 = Dq(vx3, K1x3, K2x3), dy3 = Dq(vy3, K1y3, K2y3);
  const double dvx1 = Dv(K1x1, K2x1, K3x1), dvy1 = Dv(K1y1, K2y1, K3y1);
  const double dvx2 = Dv(K1x2, K2x2, K3x2), dvy2 = Dv(K1y2, K2y2, K3y2);
  const double dvx3 = Dv(K1x3, K2x3, K3x3), dvy3 = Dv(K1y3, K2y3, K3y3);

  const auto Sum = [&](double q, double dq) { return step.Sum(q, dq); };
  const double t = s.t.AsDouble();
  const StopData next{Real6::FromStored(Sum(t, dt)),      Real6::FromStored(Sum(x1, dx1)),
                      Real6::FromStored(Sum(y1, dy1)),    Real6::FromStored(Sum(x2, dx2)),
                      Real6::FromStored(Sum(y2, dy2)),    Real6::FromStored(Sum(x3, dx3)),
                      Real6::FromStored(Sum(y3, dy3)),    Real6::FromStored(Sum(vx1, dvx1)),
                      Real6::FromStored(Sum(vy1, dvy1)),  Real6::FromStored(Sum(vx2, dvx2)),
                      Real6::FromStored(Sum(vy2, dvy2)),  Real6::FromStored(Sum(vx3, dvx3)),
                      Real6::FromStored(Sum(vy3, dvy3))};
  if (step.failed) return false;

  using S = Real6;
  p.ax1 = S::FromStored(a3.ax1);
  p.ay1 = S::FromStored(a3.ay1);
  p.ax2 = S::FromStored(a3.ax2);
  p.ay2 = S::FromStored(a3.ay2);
  p.ax3 = S::FromStored(a3.ax3);
  p.ay3 = S::FromStored(a3.ay3);
  p.dx1 = S::FromStored(dx1);
  p.dy1 = S::FromStored(dy1);
  p.dx2 = S::FromStored(dx2);
  p.dy2 = S::FromStored(dy2);
  p.dx3 = S::FromStored(dx3);
  p.dy3 = S::FromStored(dy3);
  p.dvx1 = S::FromStored(dvx1);
  p.dvy1 = S::FromStored(dvy1);
  p.dvx2 = S::FromStored(dvx2);
  p.dvy2 = S::FromStored(dvy2);
  p.dvx3 = S::FromStored(dvx3);
  p.dvy3 = S::FromStored(dvy3);
  p.xold1 = s.x1;
  p.xold2 = s.x2;
  p.xold3 = s.x3;
  p.yold1 = s.y1;
  p.yold2 = s.y2;
  p.yold3 = s.y3;
  p.stopdata = next;
  return true;
}

DoubleStepCounts DoubleStepCountsSoFar() { return counts; }

}  // namespace threebody
