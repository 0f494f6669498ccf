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
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/processor.h"
#include "real6/extended.h"
#include "real6/plain_twins.h"
#include "threebody/double_step_data.h"
#include "threebody/double_step_rounding.h"
#include "threebody/parameters.h"

namespace threebody {

namespace {

using namespace double_rounding;  // NOLINT(google-build-using-namespace)

static_assert(lanes::kHalf == real6::bits::kHalf && lanes::kCut == real6::bits::kCut);

// The rows the step copies whole: each group of the parameter set in the order of the lanes'
// arrays, one double a value.
static_assert(std::is_trivially_copyable_v<Real6> && sizeof(Real6) == sizeof(double));
static_assert(std::is_standard_layout_v<ThreeBodyParameters> &&
              std::is_standard_layout_v<StopData>);
constexpr bool Row(std::size_t first, std::size_t last, std::size_t count) {
  return last - first == (count - 1) * sizeof(Real6);
}
static_assert(Row(offsetof(StopData, x1), offsetof(StopData, vy3), 12));
static_assert(Row(offsetof(ThreeBodyParameters, dt2), offsetof(ThreeBodyParameters, dt8), 3));
static_assert(Row(offsetof(ThreeBodyParameters, Gm1), offsetof(ThreeBodyParameters, Gm3), 3));
static_assert(Row(offsetof(ThreeBodyParameters, ax1), offsetof(ThreeBodyParameters, dvy3), 18));
static_assert(Row(offsetof(ThreeBodyParameters, xold1), offsetof(ThreeBodyParameters, yold3), 6));
// The lanes' arrays that go as one row.
static_assert(offsetof(lanes::StepData, v) == offsetof(lanes::StepData, q) + sizeof(double[6]));
static_assert(offsetof(lanes::StepData, dt8) ==
              offsetof(lanes::StepData, dt2) + 2 * sizeof(double));
static_assert(offsetof(lanes::StepData, dv) == offsetof(lanes::StepData, a3) + sizeof(double[12]));
static_assert(offsetof(lanes::StepData, vNext) ==
              offsetof(lanes::StepData, qNext) + sizeof(double[6]));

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
    case Way::Avx2:
      return platform::ProcessorRuns(platform::VectorSet::Avx2);
    case Way::Avx512:
      return platform::ProcessorRuns(platform::VectorSet::Avx512);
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
  // The values go in and out as rows of bytes: the parameter set holds each group in the order of
  // the lanes' arrays, and a copy of whole rows is a few vector moves (one value at a time cost
  // some 3 % of the step in eight lanes).
  std::memcpy(d.q, &s.x1, sizeof d.q + sizeof d.v);
  d.t = s.t.AsDouble();
  d.dt = p.dt.AsDouble();
  std::memcpy(&d.dt2, &p.dt2, sizeof d.dt2 * 3);
  std::memcpy(d.gm, &p.Gm1, sizeof d.gm);
  std::memcpy(d.threshold, softening.threshold, sizeof d.threshold);
  std::memcpy(d.soft, softening.soft, sizeof d.soft);
  const bool done = way == Way::Avx512 ? lanes::StepAvx512(d)
                    : way == Way::Avx2    ? lanes::StepAvx2(d)
                    : way == Way::Simd128 ? lanes::StepSimd128(d)
                                          : lanes::StepBaseline(d);
  if (!done) return false;
  counts.halvesResolved += d.halves;

  // Written as the extended step writes them: the last accelerations, the increments, the old
  // positions and the new stop data.
  std::memcpy(&p.ax1, d.a3, sizeof d.a3 + sizeof d.dq + sizeof d.dv);
  std::memcpy(&p.xold1, &s.x1, sizeof d.q);
  std::memcpy(&s.x1, d.qNext, sizeof d.qNext + sizeof d.vNext);
  s.t = Real6::FromStored(d.tNext);
  return true;
}

DoubleStepCounts DoubleStepCountsSoFar() { return counts; }

}  // namespace threebody
