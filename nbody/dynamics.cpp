// Derivatives and the Runge-Kutta step of vombern. The pair values (squared distance, distance,
// force denominator) are symmetric, so each unordered pair is worked out once and hands its two
// force terms to both bodies; every sum still takes its terms in increasing order of the other
// body, one store per term, so the results are bit for bit those of the ordered-pair evaluation.
#include "nbody/dynamics.h"

#include <array>
#include <cmath>

namespace nbody {
namespace {

bool collisionSeen = false;  // an evaluation of the current step met a zero denominator

// At or above this squared distance every force denominator of the pair lies far above the
// smallest Real6, so a pair of two massless bodies needs no work at all: its terms are zero.
constexpr long double kSafeSquare = 0x1p-40L;

// The force denominator of a pair from its coordinate differences and the sum of its minimum
// distances: the true distance r, and inside s the squared distance replaced by s*s.
inline long double Denominator(long double dx, long double dy, long double s) {
  Real6 q = dx * dx + dy * dy;
  const Real6 r = sqrtl(q);
  if (s > r) q = s * s;
  return Real6(q * r);
}

// The evaluation over every ordered pair with its tables, as the equations read. The fast
// evaluation falls back on it for a zero denominator or a value that is not finite, so that even
// then the results are the same (the run stops on them anyway).
void LiteralDerivatives(int n) {
  NBodyParameters& p = params;
  std::array<std::array<Real6, MaxN + 1>, MaxN + 1> q, r, D;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const long double dx = p.state[4 * i - 3] - p.state[4 * j - 3];
      const long double dy = p.state[4 * i - 2] - p.state[4 * j - 2];
      q[i][j] = dx * dx + dy * dy;
      r[i][j] = sqrtl(q[i][j]);
      const long double s = p.rmin[i] + p.rmin[j];
      if (s > r[i][j]) q[i][j] = s * s;
      D[i][j] = q[i][j] * r[i][j];
      if (i != j && D[i][j] == 0.0L) collisionSeen = true;
    }
  }
  for (int i = 1; i <= n; ++i) {
    p.deriv[4 * i - 3] = p.state[4 * i - 1];
    p.deriv[4 * i - 2] = p.state[4 * i];
    p.ax[i] = 0.0L;
    p.ay[i] = 0.0L;
    for (int j = 1; j <= n; ++j) {
      if (j == i) continue;
      p.ax[i] = p.ax[i] + ((p.G * p.m[j]) * (p.state[4 * j - 3] - p.state[4 * i - 3])) / D[i][j];
      p.ay[i] = p.ay[i] + ((p.G * p.m[j]) * (p.state[4 * j - 2] - p.state[4 * i - 2])) / D[i][j];
    }
    p.deriv[4 * i - 1] = p.ax[i];
    p.deriv[4 * i] = p.ay[i];
  }
}

}  // namespace

void Derivatives() {
  NBodyParameters& p = params;
  const int n = BodiesInUse();
  std::array<long double, MaxN + 1> X, Y, Gm, rmin;
  bool finite = true;
  for (int i = 1; i <= n; ++i) {
    X[i] = p.state[4 * i - 3];
    Y[i] = p.state[4 * i - 2];
    Gm[i] = p.G * p.m[i];  // exact in extended precision, the same product every term forms
    rmin[i] = p.rmin[i];
    finite = finite && std::isfinite(X[i]) && std::isfinite(Y[i]) && std::isfinite(Gm[i]) &&
             std::isfinite(rmin[i]);
    p.ax[i] = 0.0L;
    p.ay[i] = 0.0L;
  }
  if (!finite) return LiteralDerivatives(n);

  // Row i takes the terms of the bodies below it from their rows (already in ax[i]) and then
  // its own, j = i+1..N in order, while handing each pair's other term to row j. A massless
  // body adds exactly zero to a sum, so its terms are skipped.
  for (int i = 1; i < n; ++i) {
    long double axi = p.ax[i], ayi = p.ay[i];
    for (int j = i + 1; j <= n; ++j) {
      const long double dx = X[j] - X[i];  // Xi - Xj is exactly -dx
      const long double dy = Y[j] - Y[i];
      const bool pullsI = Gm[j] != 0.0L, pullsJ = Gm[i] != 0.0L;
      if (!pullsI && !pullsJ && dx * dx + dy * dy >= kSafeSquare) continue;
      const long double D = Denominator(dx, dy, rmin[i] + rmin[j]);
      if (!(D > 0.0L)) return LiteralDerivatives(n);  // two bodies at one point
      if (pullsI) {
        axi = real6::StoreReal6(axi + (Gm[j] * dx) / D);
        ayi = real6::StoreReal6(ayi + (Gm[j] * dy) / D);
      }
      if (pullsJ) {
        p.ax[j] = p.ax[j] + (Gm[i] * -dx) / D;
        p.ay[j] = p.ay[j] + (Gm[i] * -dy) / D;
      }
    }
    p.ax[i] = axi;
    p.ay[i] = ayi;
  }
  for (int i = 1; i <= n; ++i) {
    p.deriv[4 * i - 3] = p.state[4 * i - 1];
    p.deriv[4 * i - 2] = p.state[4 * i];
    p.deriv[4 * i - 1] = p.ax[i];
    p.deriv[4 * i] = p.ay[i];
  }
}

void RungeKuttaStep() {
  NBodyParameters& p = params;
  const int n = 4 * BodiesInUse();
  StateArray s0, k1, k2, k3;  // the step's start and the first three stage derivatives
  collisionSeen = false;
  const Real6 t0 = p.t;
  for (int k = 1; k <= n; ++k) s0[k] = p.state[k];

  Derivatives();
  for (int k = 1; k <= n; ++k) {
    k1[k] = p.deriv[k];
    p.state[k] = s0[k] + k1[k] * p.dt2;
  }
  p.t = t0 + p.dt2;
  Derivatives();
  for (int k = 1; k <= n; ++k) {
    k2[k] = p.deriv[k];
    p.state[k] = s0[k] + k2[k] * p.dt2;
  }
  Derivatives();
  for (int k = 1; k <= n; ++k) {
    k3[k] = p.deriv[k];
    p.state[k] = s0[k] + k3[k] * p.dt;
  }
  p.t = t0 + p.dt;
  Derivatives();
  for (int k = 1; k <= n; ++k) {
    const Real6 k4 = p.deriv[k];
    p.state[k] = s0[k] + (((k1[k] + k2[k] * 2.0L) + k3[k] * 2.0L) + k4) * p.dt6;
  }
}

StepFault LastStepFault() {
  if (collisionSeen) return StepFault::Collision;
  const NBodyParameters& p = params;
  bool usable = real6::Usable(p.t);
  for (int k = 1; k <= 4 * BodiesInUse(); ++k) usable = usable && real6::Usable(p.state[k]);
  return usable ? StepFault::None : StepFault::Overflow;
}

}  // namespace nbody
