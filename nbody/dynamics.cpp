// Derivatives and the Runge-Kutta step of vombern. The pair values (squared distance, distance,
// force denominator) are symmetric, so each unordered pair is worked out once; every sum still
// takes its terms in increasing order of the other body, one store per term, so the results are
// bit for bit those of the evaluation over ordered pairs. Stores are made in batches.
#include "nbody/dynamics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include "real6/extended.h"

#include "nbody/double_step.h"
#include "real6/plain_twins.h"

namespace nbody {
namespace {

bool collisionSeen = false;  // an evaluation of the current step met a zero denominator
bool rangeLeft = false;      // a stored value of the current step lay beyond the range of Real6

// At or above this squared distance every force denominator of the pair lies far above the
// smallest Real6, and while every coordinate lies within kModerate and every minimum distance
// below it, every pair value lies far below the largest (D below 2^126): then a pair of two
// massless bodies needs no work at all, its terms are zero and it can neither collide nor overflow.
constexpr real6::Extended kSafeSquare = 0x1p-40_ext;
constexpr double kModerate = 0x1p40;

constexpr int kMaxPairs = MaxN * (MaxN - 1) / 2;

// The working tables of an evaluation, kept here rather than on the stack so that a call does
// not clear ten kilobytes first (a Real6 always starts as 0). Stored values are kept as Real6 (a
// double inside), which the FPU loads far faster than a real6::Extended.
struct Work {
  BodyArray X, Y, rmin;
  std::array<real6::Extended, MaxN + 1> Gm;  // G*m needs the extended format
  // The unordered pairs that matter, a row of extended values about to be stored, and the
  // stored pair values.
  std::array<std::int8_t, kMaxPairs> pi, pj;
  std::array<real6::Extended, kMaxPairs> raw;
  std::array<Real6, kMaxPairs> q, r, D;
  std::array<BodyArray, MaxN + 1> Dt;  // denominators as a symmetric table
  BodyArray ax, ay;                    // the sums
  std::array<real6::Extended, MaxN + 1> sx, sy;
};
Work work;

// The step's start, the first three stage derivatives (K4 is deriv itself) and a stage's new
// state before its stores.
struct Stages {
  StateArray s0, k1, k2, k3;
  std::array<real6::Extended, 4 * MaxN + 1> raw;
};
Stages stages;

// A stage's stores; a stage state beyond the range stops the run even when the final one is not.
inline void StoreState(int n) {
  for (int k = 1; k <= n; ++k) params.state[k] = StoreFast(stages.raw[k], rangeLeft);
}

Real6 stepStartT;     // t at the start of the last step
int stepEntries = 0;  // state entries in use in the last step

// Stores come in batches, apart from the arithmetic that produced them: a store reads the
// value's bits through memory, which is cheap once the value has left the floating-point unit
// and costly right after it. Every store of the fast evaluation and of the stages notes a value
// beyond the range, which costs nothing for the values within it.
inline void StoreAll(std::array<Real6, kMaxPairs>& out, int count) {
  for (int k = 0; k < count; ++k) out[k] = StoreFast(work.raw[k], rangeLeft);
}

// The evaluation over every ordered pair with its tables, as the equations read. The fast
// evaluation falls back on it for a zero denominator or a value that is not finite, so that even
// then the results are the same (the run stops on them anyway). It notes every stored value
// beyond the range; the diagonal of the tables is never read and does not count.
void LiteralDerivatives(int n) {
  NBodyParameters& p = params;
  std::array<std::array<Real6, MaxN + 1>, MaxN + 1> q, r, D;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const real6::Extended dx = p.state[StateX(i)] - p.state[StateX(j)];
      const real6::Extended dy = p.state[StateY(i)] - p.state[StateY(j)];
      q[i][j] = dx * dx + dy * dy;
      r[i][j] = real6::Sqrt(q[i][j]);
      const real6::Extended s = p.rmin[i] + p.rmin[j];
      if (s > r[i][j]) q[i][j] = s * s;
      D[i][j] = q[i][j] * r[i][j];
      if (i == j) continue;
      if (D[i][j] == 0.0_ext) collisionSeen = true;
      // An overflow of q or r leaves D an overflow or NaN as well.
      if (!D[i][j].IsFinite()) rangeLeft = true;
    }
  }
  for (int i = 1; i <= n; ++i) {
    p.deriv[StateX(i)] = p.state[StateVx(i)];
    p.deriv[StateY(i)] = p.state[StateVy(i)];
    p.ax[i] = 0.0_ext;
    p.ay[i] = 0.0_ext;
    for (int j = 1; j <= n; ++j) {
      if (j == i) continue;
      p.ax[i] = p.ax[i] + ((p.G * p.m[j]) * (p.state[StateX(j)] - p.state[StateX(i)])) / D[i][j];
      p.ay[i] = p.ay[i] + ((p.G * p.m[j]) * (p.state[StateY(j)] - p.state[StateY(i)])) / D[i][j];
    }
    // A partial sum beyond the range never comes back: the last one tells.
    if (!p.ax[i].IsFinite() || !p.ay[i].IsFinite()) rangeLeft = true;
    p.deriv[StateVx(i)] = p.ax[i];
    p.deriv[StateVy(i)] = p.ay[i];
  }
}

}  // namespace

void Derivatives() {
  NBodyParameters& p = params;
  Work& w = work;
  const int n = BodiesInUse();
  if constexpr (real6::kPlainTwins) return LiteralDerivatives(n);
  // Moderate values are finite; only when some are not is each tested.
  bool moderate = true;
  bool massesFinite = true;
  for (int i = 1; i <= n; ++i) {
    w.X[i] = p.state[StateX(i)];
    w.Y[i] = p.state[StateY(i)];
    w.Gm[i] = p.G * p.m[i];  // the same extended product every term forms
    w.rmin[i] = p.rmin[i];
    moderate &= (std::fabs(w.X[i].AsDouble()) < kModerate) &&
                (std::fabs(w.Y[i].AsDouble()) < kModerate) &&
                (std::fabs(w.rmin[i].AsDouble()) < kModerate);
    massesFinite &= p.m[i].IsFinite();
  }
  if (!massesFinite) return LiteralDerivatives(n);
  if (!moderate) {
    for (int i = 1; i <= n; ++i)
      if (!w.X[i].IsFinite() || !w.Y[i].IsFinite() || !w.rmin[i].IsFinite())
        return LiteralDerivatives(n);
  }

  // The pairs that matter: a pair of two massless bodies adds nothing to any sum, and at a
  // moderate distance it cannot have a zero denominator or one beyond the range either.
  // Two loops, so that the common one does not test `moderate` per pair.
  int np = 0;
  const auto collectPairs = [&](auto skipMassless) {
    for (int i = 1; i < n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        const real6::Extended dx = w.X[i] - w.X[j], dy = w.Y[i] - w.Y[j];
        const real6::Extended sq = dx * dx + dy * dy;
        if (skipMassless && w.Gm[i] == 0.0_ext && w.Gm[j] == 0.0_ext && sq >= kSafeSquare) continue;
        w.pi[np] = static_cast<std::int8_t>(i);
        w.pj[np] = static_cast<std::int8_t>(j);
        w.raw[np] = sq;
        ++np;
      }
    }
  };
  if (moderate) {
    collectPairs(std::true_type{});
  } else {
    collectPairs(std::false_type{});
  }
  // Squared distance, distance and denominator of every pair, each a batch of stores; the
  // softened square is rare enough to be stored on the spot.
  StoreAll(w.q, np);
  for (int k = 0; k < np; ++k) w.raw[k] = real6::Sqrt(w.q[k]);
  StoreAll(w.r, np);
  for (int k = 0; k < np; ++k) {
    const real6::Extended s = w.rmin[w.pi[k]] + w.rmin[w.pj[k]];
    if (s > w.r[k]) w.q[k] = s * s;
    w.raw[k] = w.q[k] * w.r[k];
  }
  StoreAll(w.D, np);
  for (int i = 1; i <= n; ++i) w.Dt[i][i] = 1.0_ext;  // never read; the table is whole
  for (int k = 0; k < np; ++k) {
    if (!(w.D[k] > 0.0_ext)) return LiteralDerivatives(n);  // two bodies at one point
    w.Dt[w.pi[k]][w.pj[k]] = w.Dt[w.pj[k]][w.pi[k]] = w.D[k];
  }

  // The sums. Body j's term goes to every other body's sum before body j+1's: each sum still
  // takes its terms in increasing order of the puller, and its stores come as a batch.
  for (int i = 1; i <= n; ++i) w.ax[i] = w.ay[i] = 0.0_ext;
  for (int j = 1; j <= n; ++j) {
    if (w.Gm[j] == 0.0_ext) continue;  // adds exactly zero
    const real6::Extended gm = w.Gm[j], xj = w.X[j], yj = w.Y[j];
    const BodyArray& Dj = w.Dt[j];
    for (int i = 1; i <= n; ++i) {
      if (i == j) continue;
      w.sx[i] = w.ax[i] + (gm * (xj - w.X[i])) / Dj[i];
      w.sy[i] = w.ay[i] + (gm * (yj - w.Y[i])) / Dj[i];
    }
    for (int i = 1; i < j; ++i) {
      w.ax[i] = StoreFast(w.sx[i], rangeLeft);
      w.ay[i] = StoreFast(w.sy[i], rangeLeft);
    }
    for (int i = j + 1; i <= n; ++i) {
      w.ax[i] = StoreFast(w.sx[i], rangeLeft);
      w.ay[i] = StoreFast(w.sy[i], rangeLeft);
    }
  }
  for (int i = 1; i <= n; ++i) {
    p.ax[i] = w.ax[i];
    p.ay[i] = w.ay[i];
    p.deriv[StateX(i)] = p.state[StateVx(i)];
    p.deriv[StateY(i)] = p.state[StateVy(i)];
    p.deriv[StateVx(i)] = w.ax[i];
    p.deriv[StateVy(i)] = w.ay[i];
  }
}

namespace {
// Entries 1..n of a state-shaped table.
void CopyEntries(const StateArray& from, StateArray& to, int n) {
  std::copy_n(from.begin() + 1, n, to.begin() + 1);
}
}  // namespace

namespace {

StepPath chosenPath = StepPath::Automatic;

// The double evaluation pays from one body on, in every instruction set; up to four bodies
// fill the lanes of AVX2 and waste those of AVX-512.
StepPath BuildPath(int n) {
#if defined(VOMBER_NBODY_STEP_LITERAL)
  static_cast<void>(n);
  return StepPath::Literal;
#elif defined(VOMBER_NBODY_STEP_EXTENDED)
  static_cast<void>(n);
  return StepPath::Extended;
#else
  switch (WidestDoubleLanes()) {
    case DoubleLanes::Avx512:
      return n <= 4 ? StepPath::DoubleAvx2 : StepPath::DoubleAvx512;
    case DoubleLanes::Avx2:
      return StepPath::DoubleAvx2;
    case DoubleLanes::Baseline:
      break;
  }
  return StepPath::DoubleBaseline;
#endif
}

}  // namespace

bool StepPathRuns(StepPath path) {
  switch (path) {
    case StepPath::DoubleAvx2:
      return DoubleLanesRun(DoubleLanes::Avx2);
    case StepPath::DoubleAvx512:
      return DoubleLanesRun(DoubleLanes::Avx512);
    default:
      return true;
  }
}

void UseStepPath(StepPath path) { chosenPath = StepPathRuns(path) ? path : StepPath::Automatic; }

StepPath ActiveStepPath() {
  return chosenPath == StepPath::Automatic ? BuildPath(BodiesInUse()) : chosenPath;
}

void RungeKuttaStep() {
  NBodyParameters& p = params;
  Stages& g = stages;
  const int n = 4 * BodiesInUse();
  collisionSeen = false;
  rangeLeft = false;
  const Real6 t0 = p.t;
  stepStartT = t0;
  stepEntries = n;
  // Only the entries in use are copied: the whole tables cost a memmove a stage.
  CopyEntries(p.state, g.s0, n);

  const StepPath path = ActiveStepPath();
  const auto doubleStep = [&](DoubleLanes lanes) {
    if (!DoubleRungeKuttaStep(lanes)) return false;
    p.t = t0 + p.dt;
    return true;
  };
  switch (path) {
    case StepPath::DoubleBaseline:
      if (doubleStep(DoubleLanes::Baseline)) return;
      break;
    case StepPath::DoubleAvx2:
      if (doubleStep(DoubleLanes::Avx2)) return;
      break;
    case StepPath::DoubleAvx512:
      if (doubleStep(DoubleLanes::Avx512)) return;
      break;
    default:
      break;
  }
  const bool literal = path == StepPath::Literal;
  const auto derivatives = [literal] {
    if (literal) {
      LiteralDerivatives(BodiesInUse());
    } else {
      Derivatives();
    }
  };

  // Each stage: the new state as extended values first, then its stores as one batch.
  derivatives();
  CopyEntries(p.deriv, g.k1, n);
  for (int k = 1; k <= n; ++k) g.raw[k] = g.s0[k] + g.k1[k] * p.dt2;
  StoreState(n);
  p.t = t0 + p.dt2;
  derivatives();
  CopyEntries(p.deriv, g.k2, n);
  for (int k = 1; k <= n; ++k) g.raw[k] = g.s0[k] + g.k2[k] * p.dt2;
  StoreState(n);
  derivatives();
  CopyEntries(p.deriv, g.k3, n);
  for (int k = 1; k <= n; ++k) g.raw[k] = g.s0[k] + g.k3[k] * p.dt;
  StoreState(n);
  p.t = t0 + p.dt;
  derivatives();
  for (int k = 1; k <= n; ++k)
    g.raw[k] = g.s0[k] + (((g.k1[k] + g.k2[k] * 2.0_ext) + g.k3[k] * 2.0_ext) + p.deriv[k]) * p.dt6;
  StoreState(n);
}

void UndoStep() {
  CopyEntries(stages.s0, params.state, stepEntries);
  params.t = stepStartT;
}

StepFault LastStepFault() {
  if (collisionSeen) return StepFault::Collision;
  return !rangeLeft && real6::Usable(params.t) ? StepFault::None : StepFault::Overflow;
}

}  // namespace nbody
