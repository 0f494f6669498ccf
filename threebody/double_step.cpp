// The double evaluation of the vomber3 step: the stop data and the run's constants into the lanes
// (double_step_kernel.h), built for the widest instruction set the processor runs, and the
// result back into the parameter set as the extended step writes it.
//
// Every bound and operand order is that of the values worked out alone (double_step_open.cpp,
// whose opening comment has the argument): a value of one correctly rounded operation on stored
// values rounds to Real6 as its exact result does unless its double lies exactly on a 40-bit
// half; a value of several operations carries a bound k u M, and when both of its ends round to
// the same Real6, so does the extended result.
#include "threebody/double_step.h"

#include <cmath>
#include <limits>

#include "real6/extended.h"
#include "real6/plain_twins.h"
#include "threebody/double_step_data.h"
#include "threebody/double_step_rounding.h"
#include "threebody/parameters.h"

namespace threebody {

namespace {

using namespace double_rounding;  // NOLINT(google-build-using-namespace)

static_assert(lanes::kHalf == real6::bits::kHalf && lanes::kCut == real6::bits::kCut);

// Softening constants of a run, kept while the minimum distances stay as they are.
struct Softening {
  double rmin1 = std::numeric_limits<double>::quiet_NaN(), rmin2 = 0.0, rmin3 = 0.0;
  // (rmin_i + rmin_j) > R, for a stored R, is threshold > R: the sum in extended precision is a
  // double, or lies between two doubles and R must be at most the lower one.
  double threshold[3] = {}, soft[3] = {};  // pairs 12, 23, 31; soft: the stored squares of the sums

  static double ThresholdOf(real6::Extended sum) {
    const double d = static_cast<double>(sum);
    return d < sum ? std::nextafter(d, std::numeric_limits<double>::infinity()) : d;
  }

  void Follow(const ThreeBodyParameters& p) {
    const auto same = [](Real6 a, double b) { return ToBits(a.AsDouble()) == ToBits(b); };
    if (same(p.rmin1, rmin1) && same(p.rmin2, rmin2) && same(p.rmin3, rmin3)) return;
    rmin1 = p.rmin1.AsDouble();
    rmin2 = p.rmin2.AsDouble();
    rmin3 = p.rmin3.AsDouble();
    const Real6 r[3] = {p.rmin1, p.rmin2, p.rmin3};
    for (int i = 0; i < 3; ++i) {
      const real6::Extended sum = r[i] + r[(i + 1) % 3];
      threshold[i] = ThresholdOf(sum);
      soft[i] = Real6(sum * sum).AsDouble();
    }
  }
};
Softening softening;

#if defined(__wasm_simd128__)
constexpr bool kSimd128 = true;  // the browser build's lanes, taken by "auto" there
#else
constexpr bool kSimd128 = false;
#endif

// The way the steps go: the extended evaluation alone, or the lanes of one instruction set.
enum class Way { Extended, Baseline, Avx2, Avx512, Simd128 };

bool Runs(Way way) {
  switch (way) {
    case Way::Extended:
    case Way::Baseline:
      return true;
    case Way::Simd128:
      return kSimd128;
#if defined(__x86_64__)
    case Way::Avx2:
      return __builtin_cpu_supports("avx2");
    case Way::Avx512:
      return __builtin_cpu_supports("avx512f");
#else
    case Way::Avx2:
    case Way::Avx512:
      return false;  // x86 instruction sets
#endif
  }
  return false;
}

// The widest the processor runs: AVX-512 holds a coordinate's x and y in one vector.
Way Best() {
  static const Way best = Runs(Way::Avx512) ? Way::Avx512
                          : Runs(Way::Avx2)    ? Way::Avx2
                          : Runs(Way::Simd128) ? Way::Simd128
                                               : Way::Baseline;
  return best;
}

Way way = Best();

lanes::StepData data;

}  // namespace

bool TakeLanesNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    Way way;
  };
  static constexpr Named kNames[] = {{"", Way::Avx512},         {"auto", Way::Avx512},
                                     {"baseline", Way::Baseline}, {"avx2", Way::Avx2},
                                     {"avx512", Way::Avx512},     {"extended", Way::Extended}};
  for (const Named& named : kNames) {
    if (named.name != name) continue;
    // Lanes the processor lacks (and "auto" there): the best it has, as every way gives the same
    // bits.
    way = named.way == Way::Extended || Runs(named.way) ? named.way : Best();
    extendedAlone = way == Way::Extended;
    return true;
  }
  return false;
}

bool LanesLacking(std::string_view name) {
  return (name == "avx2" && !Runs(Way::Avx2)) || (name == "avx512" && !Runs(Way::Avx512));
}

bool DoubleAdvanceStep() {
  if (real6::kPlainTwins || extendedAlone) return false;
  ThreeBodyParameters& p = params;
  softening.Follow(p);
  StopData& s = p.stopdata;
  lanes::StepData& d = data;
  // The coordinates in the order x1, y1, x2, y2, x3, y3; so are the velocities and increments.
  Real6* const position[6] = {&s.x1, &s.y1, &s.x2, &s.y2, &s.x3, &s.y3};
  Real6* const velocity[6] = {&s.vx1, &s.vy1, &s.vx2, &s.vy2, &s.vx3, &s.vy3};
  for (int i = 0; i < 6; ++i) {
    d.q[i] = position[i]->AsDouble();
    d.v[i] = velocity[i]->AsDouble();
  }
  d.t = s.t.AsDouble();
  d.dt = p.dt.AsDouble();
  d.dt2 = p.dt2.AsDouble();
  d.dt6 = p.dt6.AsDouble();
  d.dt8 = p.dt8.AsDouble();
  d.gm[0] = p.Gm1.AsDouble();
  d.gm[1] = p.Gm2.AsDouble();
  d.gm[2] = p.Gm3.AsDouble();
  for (int i = 0; i < 3; ++i) {
    d.threshold[i] = softening.threshold[i];
    d.soft[i] = softening.soft[i];
  }
  const bool done = way == Way::Avx512 ? lanes::StepAvx512(d)
                    : way == Way::Avx2    ? lanes::StepAvx2(d)
                    : way == Way::Simd128 ? lanes::StepSimd128(d)
                                          : lanes::StepBaseline(d);
  if (!done) return false;
  counts.halvesResolved += d.halves;

  // Written as the extended step writes them: the last accelerations, the increments, the old
  // positions and the new stop data.
  Real6* const acceleration[6] = {&p.ax1, &p.ay1, &p.ax2, &p.ay2, &p.ax3, &p.ay3};
  Real6* const increment[6] = {&p.dx1, &p.dy1, &p.dx2, &p.dy2, &p.dx3, &p.dy3};
  Real6* const velocityIncrement[6] = {&p.dvx1, &p.dvy1, &p.dvx2, &p.dvy2, &p.dvx3, &p.dvy3};
  Real6* const old[6] = {&p.xold1, &p.yold1, &p.xold2, &p.yold2, &p.xold3, &p.yold3};
  s.t = Real6::FromStored(d.tNext);
  for (int i = 0; i < 6; ++i) {
    *acceleration[i] = Real6::FromStored(d.a3[i]);
    *increment[i] = Real6::FromStored(d.dq[i]);
    *velocityIncrement[i] = Real6::FromStored(d.dv[i]);
    *old[i] = *position[i];
    *position[i] = Real6::FromStored(d.qNext[i]);
    *velocity[i] = Real6::FromStored(d.vNext[i]);
  }
  return true;
}

DoubleStepCounts DoubleStepCountsSoFar() { return counts; }

}  // namespace threebody
