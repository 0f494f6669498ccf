// The run state into the rows of the double evaluation and back, the softening constants, the
// extended evaluation of single values, and the choice of instruction set.
#include "nbody/double_step.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "nbody/double_step_data.h"
#include "nbody/dynamics.h"
#include "platform/processor.h"
#include "real6/extended.h"

namespace nbody {

namespace fast {
namespace {

using real6::Extended;

inline Extended E(double v) { return static_cast<Extended>(v); }
using real6::Sqrt;

double Stored(StepData& d, Extended x) {
  ++d.recomputed;
  const Real6 r(x);
  if (!r.IsFinite()) d.failed = true;
  return r.AsDouble();
}

}  // namespace

// Each in the operand order of the equations.
double ExtendedSquare(StepData& d, int i, int j) {
  const Extended dx = E(d.cur[0][i]) - E(d.cur[0][j]), dy = E(d.cur[1][i]) - E(d.cur[1][j]);
  return Stored(d, dx * dx + dy * dy);
}

double ExtendedRoot(StepData& d, double q) { return Stored(d, Sqrt(E(q))); }

double ExtendedDenominator(StepData& d, double q, double r) {
  const double den = Stored(d, E(q) * E(r));
  if (!(den > 0.0)) d.failed = true;  // two bodies at one point
  return den;
}

double ExtendedSum(StepData& d, int c, int i, int j, double a) {
  return Stored(d, E(a) + ((E(d.G) * E(d.m[j])) * (E(d.cur[c][j]) - E(d.cur[c][i]))) /
                              E(i < j ? d.D[j][i] : d.D[i][j]));
}

namespace {

// Double-double arithmetic: a value as an unevaluated sum hi + lo of two doubles. Every operation
// here is exact but for those the bound of SumInDoubleDouble counts; no multiply-add is formed
// (contraction is off), so the product's low part comes from Dekker's splitting.
struct Pair {
  double hi, lo;
};
Pair TwoSum(double a, double b) {
  const double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
Pair FastTwoSum(double a, double b) {  // |a| >= |b|, or a = 0
  const double s = a + b;
  return {s, b - (s - a)};
}
Pair Split(double a) {  // two halves of 26 and 27 bits
  const double c = 0x1.0000002p27 * a, hi = c - (c - a);
  return {hi, a - hi};
}
Pair TwoProduct(double a, double b) {
  const double p = a * b;
  const Pair x = Split(a), y = Split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

constexpr std::uint64_t kHalfBit = std::uint64_t{1} << 12;  // the 41st significant bit
constexpr std::uint64_t kCutBits = (std::uint64_t{1} << 13) - 1;

double Round40(double v) {
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(v) + kHalfBit) & ~kCutBits);
}

}  // namespace

// a + (G m_j) (p_j - p_i) / D in double-double, within 2^-97 M of its exact value (M = |a| + |t|,
// t the term): the products, the difference and the sums exact, the cross terms of the product,
// the remainder of the quotient and the low parts of the sum each rounded once, far below that.
// The extended evaluation rounds G m, the difference, the product, the quotient and the sum, each
// by at most 2^-64 of its value: within 5.0001 2^-64 M of the exact value. Where the
// double-double value lies more than 8 2^-64 M from the half of the store's last place in its
// 40-bit bucket, the extended result lies on its side, and rounds as a double just beside the
// half on that side does. Otherwise (also where a cancellation leaves the value so small that
// the bound reaches another bucket's half), and where the result leaves the range, the extended
// evaluation decides. docs/architecture.md has the argument.
double SumInDoubleDouble(StepData& d, int c, int i, int j, double a) {
  const double D = i < j ? d.D[j][i] : d.D[i][j];
  const Pair p = TwoProduct(d.G, d.m[j]);
  const Pair dx = TwoSum(d.cur[c][j], -d.cur[c][i]);
  Pair n = TwoProduct(p.hi, dx.hi);
  n = FastTwoSum(n.hi, n.lo + (p.hi * dx.lo + p.lo * dx.hi));
  const double q1 = n.hi / D;
  const Pair back = TwoProduct(q1, D);
  const Pair t = FastTwoSum(q1, (((n.hi - back.hi) - back.lo) + n.lo) / D);
  Pair v = TwoSum(a, t.hi);
  v = TwoSum(v.hi, v.lo + t.lo);  // not FastTwoSum: after a cancellation t.lo may be larger
  const double bound = (std::fabs(a) + std::fabs(t.hi)) * (8 * 0x1p-64);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v.hi);
  const double half = std::bit_cast<double>((bits & ~kCutBits) | kHalfBit);
  const double beside = (v.hi - half) + v.lo;  // v.hi - half is exact: one bucket
  // The bound below an eighth of the bucket keeps the halves of the buckets beside out of reach.
  if (bound < std::fabs(v.hi) * 0x1p-43 && std::fabs(beside) > bound) {
    const double r = Round40(std::nextafter(half, beside > 0 ? HUGE_VAL : -HUGE_VAL));
    const double m = std::fabs(r);
    if (m >= 0x1p-128 && m < 0x1p127) {
      ++d.recomputed;
      ++d.doubleDouble;
      return r;
    }
  }
  return ExtendedSum(d, c, i, j, a);
}

double OpenSum(StepData& d, int c, int i, int j, double a) {
#if VOMBER_SOFT_EXTENDED
  return SumInDoubleDouble(d, c, i, j, a);
#else
  return ExtendedSum(d, c, i, j, a);  // the x87 works it out faster than the double-double
#endif
}

double ExtendedAdvance(StepData& d, double s, double k, double h) {
  return Stored(d, E(s) + E(k) * E(h));
}

double ExtendedFinal(StepData& d, int c, int i) {
  const Extended two = E(2.0);
  return Stored(
      d, E(d.start[c][i]) + (((E(d.k[0][c][i]) + E(d.k[1][c][i]) * two) + E(d.k[2][c][i]) * two) +
                             E(d.k[3][c][i])) *
                                E(d.dt6));
}

}  // namespace fast

namespace {

fast::StepData data;
int tableBodies = -1;  // the bodies of the table of reciprocals
DoubleStepCounts counts;

// The softening constants follow the minimum distances, which stay as they are during a run.
struct Softening {
  int n = 0;
  double rmin[fast::kLanes] = {};

  // (rmin_i + rmin_j) > r, for a stored r, is threshold > r: the extended sum is a double, or
  // lies between two doubles and r must be at most the lower one.
  static double ThresholdOf(real6::Extended sum) {
    const double d = static_cast<double>(sum);
    return d < sum ? std::nextafter(d, std::numeric_limits<double>::infinity()) : d;
  }

  void Follow(const NBodyParameters& p, int count) {
    bool same = count == n;
    for (int i = 0; same && i < count; ++i) {
      const double v = p.rmin[i + 1].AsDouble();
      same = std::memcmp(&rmin[i], &v, sizeof v) == 0;
    }
    if (same) return;
    n = count;
    for (int j = 0; j < fast::kLanes; ++j) {
      for (int i = 0; i < fast::kLanes; ++i) {
        data.threshold[j][i] = 0.0;  // never softened: the lanes beyond the bodies
        data.soft[j][i] = 0.0;
      }
    }
    for (int i = 0; i < count; ++i) rmin[i] = p.rmin[i + 1].AsDouble();
    for (int j = 1; j <= count; ++j) {
      for (int i = 1; i <= count; ++i) {
        const real6::Extended s = p.rmin[i] + p.rmin[j];
        data.threshold[j - 1][i - 1] = ThresholdOf(s);
        data.soft[j - 1][i - 1] = Real6(s * s).AsDouble();  // an overflow turns up when used
      }
    }
  }
};
Softening softening;

bool Finite(Real6 v) { return v.IsFinite(); }

}  // namespace

bool DoubleLanesRun(DoubleLanes lanes) {
  switch (lanes) {
    case DoubleLanes::Baseline:
      return true;
    case DoubleLanes::Avx2:
      return platform::ProcessorRuns(platform::VectorSet::Avx2);
    case DoubleLanes::Avx512:
      return platform::ProcessorRuns(platform::VectorSet::Avx512);
  }
  return false;
}

DoubleLanes WidestDoubleLanes() {
  static const DoubleLanes widest = DoubleLanesRun(DoubleLanes::Avx512) ? DoubleLanes::Avx512
                                    : DoubleLanesRun(DoubleLanes::Avx2) ? DoubleLanes::Avx2
                                                                        : DoubleLanes::Baseline;
  return widest;
}

LanesNamed TakeLanesNamed(std::string_view name, bool (*runs)(DoubleLanes)) {
  struct Named {
    std::string_view name;
    StepPath path;
    std::optional<DoubleLanes> lanes;  // what the processor must run; nothing: any processor
  };
  static constexpr Named kNames[] = {
      {"", StepPath::Automatic, std::nullopt},
      {"auto", StepPath::Automatic, std::nullopt},
      {"extended", StepPath::Extended, std::nullopt},
      {"baseline", StepPath::DoubleBaseline, DoubleLanes::Baseline},
      {"avx2", StepPath::DoubleAvx2, DoubleLanes::Avx2},
      {"avx512", StepPath::DoubleAvx512, DoubleLanes::Avx512},
  };
  for (const Named& named : kNames) {
    if (named.name != name) continue;
    if (named.lanes && !runs(*named.lanes)) return LanesNamed::Lacking;
    UseStepPath(named.path);
    return LanesNamed::Taken;
  }
  return LanesNamed::Unknown;
}

bool DoubleRungeKuttaStep(DoubleLanes width) {
  const NBodyParameters& p = params;
  fast::StepData& d = data;
  const int n = BodiesInUse();
  // Values beyond the range (and NaN) are the extended step's to meet.
  bool finite = Finite(p.G) && Finite(p.dt) && Finite(p.dt2) && Finite(p.dt6);
  for (int i = 1; i <= n; ++i) {
    finite = finite && Finite(p.m[i]) && Finite(p.rmin[i]);
    for (int c = 0; c < 4; ++c) finite = finite && Finite(p.state[4 * i - 3 + c]);
  }
  if (!finite) {
    ++counts.stepsLeft;
    return false;
  }
  softening.Follow(p, n);
  d.n = n;
  d.G = p.G.AsDouble();
  d.dt = p.dt.AsDouble();
  d.dt2 = p.dt2.AsDouble();
  d.dt6 = p.dt6.AsDouble();
  d.failed = false;
  d.recomputed = 0;
  d.doubleDouble = 0;
  if (n != tableBodies) {
    // The lanes beyond the bodies hold zeros, which the kernel keeps (its sums there are 0, and
    // so the stages' values), and the factors are 0 on the diagonal, which no step writes.
    std::memset(d.pull, 0, sizeof d.pull);
    for (int i = n; i < fast::kLanes; ++i) {
      d.m[i] = d.gm[i] = 0.0;
      for (int c = 0; c < 4; ++c) d.start[c][i] = d.cur[c][i] = 0.0;
    }
    tableBodies = n;
  }
  int massive = 0;
  for (int i = 0; i < n; ++i) {
    d.m[i] = p.m[i + 1].AsDouble();
    d.gm[i] = d.G * d.m[i];
    massive += d.gm[i] != 0.0;
    for (int c = 0; c < 4; ++c) d.start[c][i] = d.cur[c][i] = p.state[4 * i + 1 + c].AsDouble();
  }

  bool done = false;
  switch (width) {
    case DoubleLanes::Baseline:
      done = fast::StepBaseline(d);
      break;
    case DoubleLanes::Avx2:
      done = fast::StepAvx2(d);
      break;
    case DoubleLanes::Avx512:
      done = fast::StepAvx512(d);
      break;
  }
  counts.recomputed += d.recomputed;
  counts.doubleDouble += d.doubleDouble;
  if (!done) {
    ++counts.stepsLeft;
    return false;
  }
  ++counts.steps;
  // Per evaluation three pair values per unordered pair (each worked out once) and a partial sum
  // per massive puller, pulled body and coordinate, and per stage the new state.
  const long long pullers = static_cast<long long>(massive) * (n - 1);
  counts.values += 4 * (3LL * n * (n - 1) / 2 + 2 * pullers + 4LL * n);

  NBodyParameters& out = params;
  for (int i = 1; i <= n; ++i) {
    for (int c = 0; c < 4; ++c) {
      out.state[4 * i - 3 + c] = Real6::FromStored(d.cur[c][i - 1]);
      out.deriv[4 * i - 3 + c] = Real6::FromStored(d.k[3][c][i - 1]);
    }
    out.ax[i] = Real6::FromStored(d.k[3][2][i - 1]);
    out.ay[i] = Real6::FromStored(d.k[3][3][i - 1]);
  }
  return true;
}

DoubleStepCounts DoubleStepCountsSoFar() { return counts; }

}  // namespace nbody
