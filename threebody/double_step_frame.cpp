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

// Two doubles side by side (GCC's vector extension: SSE2 on x86-64, the processor's own vectors
// elsewhere), with the store rule on their bits.
typedef double Two __attribute__((vector_size(16)));
typedef decltype(Two{} < Two{}) TwoMask;
Two AbsOf(Two d) { return (Two)((TwoMask)d & static_cast<long long>(~kSign)); }
Two Rounded(Two d) {
  return (Two)(((TwoMask)d + static_cast<long long>(kHalf)) & static_cast<long long>(~kCut));
}
TwoMask InRangeOf(Two r) {
  const Two m = AbsOf(r);
  return (m >= Two{} + 0x1p-128) & (m < Two{} + 0x1p127);
}

// The stored value of an extended evaluation of the turning frame, where the double leaves it
// open (the overflow mark or NaN as well: the run refuses them).
[[gnu::noinline]] double FrameAgain(real6::Extended extended) {
  ++counts.frameRecomputed;
  return Real6(extended).AsDouble();
}

// dot - q r12 exactly, for stored dot and r12 and q their quotient in double, from halves cut by
// their bits: q's high 26 significant bits qh and the 27 below, ql; r12's 40 in two of 20, rh and
// rl. Each partial product has at most 47 bits and is exact, and so is each difference, on the
// grid of the finer operand: with e the exponent of q r12 and |dot - q r12| <= r12 ulp(q) / 2,
// dot - qh rh = qh rl + ql rh + ql rl + rest is below 2^(e-17) on the grid 2^(e-44), less qh rl
// below 2^(e-23) on 2^(e-64), less ql rh below 2^(e-43) on 2^(e-71), less ql rl the rest itself,
// below 2^(e-51) on 2^(e-91). Cutting by bits keeps the halves off the chain that a split by
// products would lengthen.
double RestOfQuotient(double dot, double r12, double q) {
  const double qh = FromBits(ToBits(q) & ~((Bits{1} << 27) - 1)), ql = q - qh;
  const double rh = FromBits(ToBits(r12) & ~((Bits{1} << 33) - 1)), rl = r12 - rh;
  return (((dot - qh * rh) - qh * rl) - ql * rh) - ql * rl;
}

// xr1 + dot / r12 of stored values where the double sum cancels (Lagrange's L4 point, every
// step), from q = dot / r12 in double and the reciprocal of r12. The extended quotient is q + k u,
// u q's 64-bit last place and k the exact rest dot - q r12 over r12 in units of u, to the nearest.
// Then, with s = xr1 + q exact, the extended sum is v = s + k u rounded to 64 bits, and it stores
// as the double sum s + k u does unless that double lies on a 40-bit half: a half is a double, so
// none lies between v and its nearest double, and a 64-bit rounding onto a half (within half a
// 64-bit place of it) rounds the double onto it too. NaN, and the extended evaluation decides,
// where k is near a tie, q is a power of two with the quotient below it (a finer last place
// there), s is not exact or the sum lies on a half and is not exact (an exact v on a half rounds
// away as its double does).
//
// k u is the rest times the reciprocal (off by 2 u of it, |k| < 2^11: far inside the margin of
// 2^-20 u kept from a tie) rounded to a multiple of u by the sum with 1.5 2^52 u, whose last place
// is u (ties to even, as nearbyint rounds).
double CancelledSum(double xr1, double dot, double r12, double q, double inverse) {
  constexpr double kOpen = std::numeric_limits<double>::quiet_NaN();
  const double s = xr1 + q;
  const double rest = RestOfQuotient(dot, r12, q);
  const double u = FromBits(ToBits(q) & (Bits{0x7ff} << 52)) * 0x1p-63;
  const double w = rest * inverse, shift = 0x1.8p52 * u;
  const double t = (w + shift) - shift, sum = s + t;
  const bool powerOfTwo = (ToBits(q) & ((Bits{1} << 52) - 1)) == 0;
  const Bits b = ToBits(sum), r = Round40(b);
  if (!SumIsExact(xr1, q, s) || !(std::fabs(w - t) < (0.5 - 0x1p-20) * u) ||
      (powerOfTwo && t != 0.0 && (w < 0.0) != (q < 0.0)) || (OnHalf(b) && !SumIsExact(s, t, sum)))
    return kOpen;
  if (sum == 0.0) return 0.0;
  if (!InRange(r)) return kOpen;
  ++counts.frameCancelled;
  return FromBits(r);
}

// dot and cross where their lanes left them open, each worked out alone by the extended
// evaluation. Inline: the Moon's cross is open on every other frame, and a call there costs more
// than the evaluation.
void DotAndCrossAgain(TwoMask decided, Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3,
                      double& dot, double& cross) {
  if (decided[0] == 0) dot = FrameAgain((x3 - x1) * (x2 - x1) + (y3 - y1) * (y2 - y1));
  if (decided[1] == 0) cross = FrameAgain((x3 - x1) * (y1 - y2) + (y3 - y1) * (x2 - x1));
}

// The frame value by value, each decided before it is used and worked out alone where the
// double leaves it open: what the fast path below hands over.
[[gnu::noinline]] bool CarefulFrame(Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3,
                                    Real6 xr1, Real6& xrel, Real6& yrel, Real6& r12) {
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
    const double cancelled = CancelledSum(XR1, dot, R, quotient, 1.0 / R);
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


}  // namespace

// r12 = sqrt((x1 - x2)^2 + (y1 - y2)^2), the root of an unstored sum: the differences (counted
// twice), the squares and the sum are four roundings of the sum, two under the root, and the
// root's own makes three; k = 5 would do, 6 is kept. dot and cross, (q3 - q1) (q2 - q1) sums as in
// the step: the differences, the product and the sum, four roundings on a term's path; k = 6
// would do, 7 is kept. xrel = xr1 + dot / r12: the quotient and the sum of stored values, two
// roundings; k = 4 would do, 5 is kept. yrel = cross / r12 is one rounding. A value the double
// cannot decide is worked out again alone, from the stored values it reads; xrel first by its
// exact rest where the sum cancels.
//
// dot and cross go side by side in two lanes, decided together in one predicted branch, and a
// lane left open is worked out alone; where r12 is open the frame is done again value by value.
bool DoubleRelativeFrame(Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3, Real6 xr1,
                         Real6& xrel, Real6& yrel, Real6& r12) {
  if (real6::kPlainTwins || extendedAlone) return false;
  const double X1 = x1.AsDouble(), Y1 = y1.AsDouble(), X2 = x2.AsDouble(), Y2 = y2.AsDouble(),
               X3 = x3.AsDouble(), Y3 = y3.AsDouble(), XR1 = xr1.AsDouble();
  const double dx = X1 - X2, dy = Y1 - Y2;
  const double root = SquareRoot(dx * dx + dy * dy);
  const double R = Rounded40(root), rootBound = 6 * kU * root;
  const Bits rLow = Round40(ToBits(root - rootBound));
  if (rLow != Round40(ToBits(root + rootBound)) || !InRange(rLow)) [[unlikely]]
    return CarefulFrame(x1, y1, x2, y2, x3, y3, xr1, xrel, yrel, r12);
  // Lane 0 dot = dot1 + dot2, lane 1 cross = cross2 + cross1 (the same sum).
  const Two p = Two{X3 - X1, Y3 - Y1} * Two{X2 - X1, X2 - X1};
  const Two r = Two{Y3 - Y1, X3 - X1} * Two{Y2 - Y1, Y1 - Y2};
  const Two sum = p + r, bound = 7 * kU * (AbsOf(p) + AbsOf(r));
  const Two low = Rounded(sum - bound);
  const TwoMask zero = bound == Two{};  // every term was zero: the value is 0
  const TwoMask decided = ((low == Rounded(sum + bound)) & InRangeOf(low)) | zero;
  const Two stored = (Two)((TwoMask)Rounded(sum) & ~zero);
  double dot = stored[0], cross = stored[1];
  if ((decided[0] & decided[1]) == 0) [[unlikely]]
    DotAndCrossAgain(decided, x1, y1, x2, y2, x3, y3, dot, cross);
  const double quotient[2] = {dot / R, cross / R};
  const double xBound = 5 * kU * (std::fabs(XR1) + std::fabs(quotient[0]));
  const double x = xBound == 0.0 ? 0.0 : BoundedOr(XR1 + quotient[0], xBound, [=] {
    const double cancelled = CancelledSum(XR1, dot, R, quotient[0], 1.0 / R);
    return cancelled == cancelled ? cancelled
                                  : FrameAgain(xr1 + static_cast<real6::Extended>(dot) / R);
  });
  const double y = cross == 0.0 ? 0.0 : SingleOr(quotient[1], [=] {
    return FrameAgain(static_cast<real6::Extended>(cross) / R);
  });
  r12 = Real6::FromStored(R);
  xrel = Real6::FromStored(x);
  yrel = Real6::FromStored(y);
  return true;
}

}  // namespace threebody
