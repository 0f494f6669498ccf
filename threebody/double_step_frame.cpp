// The turning frame of vomber3 in double arithmetic, with the extended evaluation's bits: every
// value decided from its double and an error bound as in the step (double_step.cpp, whose
// convention the constants follow), a value left open worked out alone.
#include <cmath>
#include <limits>

#include "real6/extended.h"
#include "real6/plain_twins.h"
#include "threebody/double_step.h"
#include "threebody/double_step_rounding.h"

namespace threebody {

namespace {

using namespace double_rounding;  // NOLINT(google-build-using-namespace)

// The stored value of an extended evaluation of the turning frame, where the double leaves it
// open (the overflow mark or NaN as well: the run refuses them).
[[gnu::noinline]] double FrameAgain(real6::Extended extended) {
  ++counts.frameRecomputed;
  return Real6(extended).AsDouble();
}

// xr1 + dot / r12 of stored values where the double sum cancels (Lagrange's L4 point, every
// step). The extended quotient is q + k u, q the double quotient, u its 64-bit last place and k
// the exact rest dot - q r12 over r12 in units of u, to the nearest; then xr1 + q + k u, with
// xr1 + q exact, is the extended sum where it is a double, stored by the rule on its bits. NaN,
// and the extended evaluation decides, where k is near a tie, q is a power of two with the
// quotient below it (a finer last place there), or a sum is not exact.
double CancelledSum(double xr1, double dot, double r12) {
  constexpr double kOpen = std::numeric_limits<double>::quiet_NaN();
  const double q = dot / r12, s = xr1 + q;
  if (!SumIsExact(xr1, q, s)) return kOpen;
  const Pair product = ExactProduct(q, r12);
  const double rest = (dot - product.hi) - product.lo;  // exact: the remainder of a quotient
  const double z = rest / r12 / (2.0 * HalfUlp64(q));
  const double k = std::nearbyint(z);
  if (!(std::fabs(z - k) < 0.5 - 0x1p-20)) return kOpen;
  const bool powerOfTwo = (ToBits(q) & ((Bits{1} << 52) - 1)) == 0;
  if (powerOfTwo && k != 0.0 && (z < 0.0) != (q < 0.0)) return kOpen;
  const double t = k * (2.0 * HalfUlp64(q)), sum = s + t;
  if (!SumIsExact(s, t, sum)) return kOpen;
  if (sum == 0.0) return 0.0;
  const Bits r = Round40(ToBits(sum));
  if (!InRange(r)) return kOpen;
  ++counts.frameCancelled;
  return FromBits(r);
}

}  // namespace

// r12 = sqrt((x1 - x2)^2 + (y1 - y2)^2), the root of an unstored sum: the differences (counted
// twice), the squares and the sum are four roundings of the sum, two under the root, and the
// root's own makes three; k = 5 would do, 6 is kept. dot and cross, (q3 - q1) (q2 - q1) sums as in
// the step: the differences, the product and the sum, four roundings on a term's path; k = 6
// would do, 7 is kept. xrel = xr1 + dot / r12: the quotient and the sum of stored values, two
// roundings; k = 4 would do, 5 is kept. yrel = cross / r12 is one rounding. A value the double
// cannot decide is worked out again alone, from the stored values it reads; xrel first by its
// exact rest where the sum cancels.
bool DoubleRelativeFrame(Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3, Real6 xr1,
                         Real6& xrel, Real6& yrel, Real6& r12) {
  if (real6::kPlainTwins || extendedAlone) return false;
  using real6::Extended;
  const double X1 = x1.AsDouble(), Y1 = y1.AsDouble(), X2 = x2.AsDouble(), Y2 = y2.AsDouble(),
               X3 = x3.AsDouble(), Y3 = y3.AsDouble(), XR1 = xr1.AsDouble();
  const auto bounded = [](double d, double bound, auto extended) {
    if (bound == 0.0) return 0.0;  // every term was zero
    return BoundedOr(d, bound, [&] { return FrameAgain(extended()); });
  };
  const double dx = X1 - X2, dy = Y1 - Y2;
  const double root = SquareRoot(dx * dx + dy * dy);
  const double R = bounded(root, 6 * kU * root, [=] {
    return real6::Sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
  });
  if (!(R > 0.0 && R < std::numeric_limits<double>::infinity())) return false;
  const double dot1 = (X3 - X1) * (X2 - X1), dot2 = (Y3 - Y1) * (Y2 - Y1);
  const double cross1 = (X3 - X1) * (Y1 - Y2), cross2 = (Y3 - Y1) * (X2 - X1);
  const double dot = bounded(dot1 + dot2, 7 * kU * (std::fabs(dot1) + std::fabs(dot2)), [=] {
    return (x3 - x1) * (x2 - x1) + (y3 - y1) * (y2 - y1);
  });
  const double cross =
      bounded(cross1 + cross2, 7 * kU * (std::fabs(cross1) + std::fabs(cross2)),
              [=] { return (x3 - x1) * (y1 - y2) + (y3 - y1) * (x2 - x1); });
  const double quotient = dot / R;
  const double xBound = 5 * kU * (std::fabs(XR1) + std::fabs(quotient));
  const double x = xBound == 0.0 ? 0.0 : BoundedOr(XR1 + quotient, xBound, [=] {
    const double cancelled = CancelledSum(XR1, dot, R);
    return cancelled == cancelled ? cancelled : FrameAgain(xr1 + static_cast<Extended>(dot) / R);
  });
  const double y = cross == 0.0 ? 0.0 : SingleOr(cross / R, [=] {
    return FrameAgain(static_cast<Extended>(cross) / R);
  });
  r12 = Real6::FromStored(R);
  xrel = Real6::FromStored(x);
  yrel = Real6::FromStored(y);
  return true;
}

}  // namespace threebody
