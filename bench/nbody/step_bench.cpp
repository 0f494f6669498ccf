// The exact step (every store a Real6) by each of its paths beside the same evaluation over
// ordered pairs in plain real6::Extended and in plain double, for 3, 8, 9, 14 and 21 bodies (8
// and 9 either side of a block of the widest lanes): what the stored reals cost. Read the ratios
// of one run.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "bench/common/plain_sqrt.h"
#include "nbody/double_step.h"
#include "nbody/dynamics.h"
#include "real6/extended.h"

namespace {

using bench::SqrtOf;
using nbody::MaxN;
using nbody::params;

// Bodies that all pull (no massless shortcut), some close enough to be softened.
void RandomStart(int n) {
  nbody::SetDefaults();
  std::mt19937_64 gen(42);
  std::uniform_real_distribution<double> pos(-5.0, 5.0), vel(-2.0, 2.0), mass(0.1, 1.0);
  params.N = static_cast<std::uint8_t>(n);
  for (int i = 1; i <= n; ++i) {
    params.state[4 * i - 3] = pos(gen);
    params.state[4 * i - 2] = pos(gen);
    params.state[4 * i - 1] = vel(gen);
    params.state[4 * i] = vel(gen);
    params.m[i] = mass(gen);
    params.rmin[i] = 0.3_ext;
  }
  params.dt = 0.01_ext;
  params.dt2 = params.dt / 2.0_ext;
  params.dt6 = params.dt / 6.0_ext;
}

// The evaluation and step as the equations read, every value kept in T.
template <typename T>
struct Plain {
  int n = 0;
  T G = 0, dt = 0, dt2 = 0, dt6 = 0, t = 0;
  std::array<T, MaxN + 1> m{}, rmin{}, ax{}, ay{};
  std::array<T, 4 * MaxN + 1> state{}, deriv{};

  void Derivatives() {
    T X[MaxN + 1], Y[MaxN + 1], q[MaxN + 1][MaxN + 1], r[MaxN + 1][MaxN + 1], D[MaxN + 1][MaxN + 1];
    for (int i = 1; i <= n; ++i) {
      X[i] = state[4 * i - 3];
      Y[i] = state[4 * i - 2];
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        q[i][j] = (X[i] - X[j]) * (X[i] - X[j]) + (Y[i] - Y[j]) * (Y[i] - Y[j]);
        r[i][j] = SqrtOf(q[i][j]);
        const T s = rmin[i] + rmin[j];
        if (s > r[i][j]) q[i][j] = s * s;
        D[i][j] = q[i][j] * r[i][j];
      }
    for (int i = 1; i <= n; ++i) {
      deriv[4 * i - 3] = state[4 * i - 1];
      deriv[4 * i - 2] = state[4 * i];
      T sx = 0, sy = 0;  // in locals, as a plain program keeps them
      for (int j = 1; j <= n; ++j) {
        if (j == i) continue;
        sx = sx + ((G * m[j]) * (X[j] - X[i])) / D[i][j];
        sy = sy + ((G * m[j]) * (Y[j] - Y[i])) / D[i][j];
      }
      ax[i] = sx;
      ay[i] = sy;
      deriv[4 * i - 1] = sx;
      deriv[4 * i] = sy;
    }
  }

  void Step() {
    const int k4n = 4 * n;
    T S0[4 * MaxN + 1], K1[4 * MaxN + 1], K2[4 * MaxN + 1], K3[4 * MaxN + 1];
    const T t0 = t;
    for (int k = 1; k <= k4n; ++k) S0[k] = state[k];
    Derivatives();
    for (int k = 1; k <= k4n; ++k) K1[k] = deriv[k], state[k] = S0[k] + K1[k] * dt2;
    t = t0 + dt2;
    Derivatives();
    for (int k = 1; k <= k4n; ++k) K2[k] = deriv[k], state[k] = S0[k] + K2[k] * dt2;
    Derivatives();
    for (int k = 1; k <= k4n; ++k) K3[k] = deriv[k], state[k] = S0[k] + K3[k] * dt;
    t = t0 + dt;
    Derivatives();
    for (int k = 1; k <= k4n; ++k)
      state[k] = S0[k] + (((K1[k] + K2[k] * 2) + K3[k] * 2) + deriv[k]) * dt6;
  }
};

template <typename T>
Plain<T> PlainFromParams() {
  Plain<T> p;
  p.n = params.N;
  p.G = static_cast<T>(static_cast<real6::Extended>(params.G));
  p.dt = static_cast<T>(static_cast<real6::Extended>(params.dt));
  p.dt2 = p.dt / 2;
  p.dt6 = p.dt / 6;
  for (int i = 1; i <= p.n; ++i) {
    p.m[i] = static_cast<T>(static_cast<real6::Extended>(params.m[i]));
    p.rmin[i] = static_cast<T>(static_cast<real6::Extended>(params.rmin[i]));
  }
  for (int k = 1; k <= 4 * p.n; ++k)
    p.state[k] = static_cast<T>(static_cast<real6::Extended>(params.state[k]));
  return p;
}

// Each iteration is one step from the same start, so that every variant does the same work.
// The exact step by each of its paths; a path this processor cannot run is skipped.
void StepReal6(benchmark::State& st, nbody::StepPath path) {
  if (!nbody::StepPathRuns(path)) {
    st.SkipWithError("this processor lacks the instruction set");
    return;
  }
  nbody::UseStepPath(path);
  RandomStart(static_cast<int>(st.range(0)));
  const nbody::StateArray start = params.state;
  const nbody::DoubleStepCounts before = nbody::DoubleStepCountsSoFar();
  for (auto _ : st) {
    params.state = start;
    nbody::RungeKuttaStep();
    benchmark::DoNotOptimize(params.state);
  }
  nbody::UseStepPath(nbody::StepPath::Automatic);
  // The shares of the double evaluation's stored values that the extended evaluation and that
  // the double-double evaluation of a partial sum decided.
  const nbody::DoubleStepCounts after = nbody::DoubleStepCountsSoFar();
  if (after.values > before.values) {
    const double values = static_cast<double>(after.values - before.values);
    const long long dd = after.doubleDouble - before.doubleDouble;
    st.counters["extended"] =
        static_cast<double>(after.recomputed - before.recomputed - dd) / values;
    st.counters["doubledouble"] = static_cast<double>(dd) / values;
  }
}

void BM_StepReal6(benchmark::State& st) { StepReal6(st, nbody::StepPath::Automatic); }
void BM_StepReal6Extended(benchmark::State& st) { StepReal6(st, nbody::StepPath::Extended); }
void BM_StepReal6Literal(benchmark::State& st) { StepReal6(st, nbody::StepPath::Literal); }
void BM_StepReal6DoubleBaseline(benchmark::State& st) {
  StepReal6(st, nbody::StepPath::DoubleBaseline);
}
void BM_StepReal6DoubleAvx2(benchmark::State& st) { StepReal6(st, nbody::StepPath::DoubleAvx2); }
void BM_StepReal6DoubleAvx512(benchmark::State& st) {
  StepReal6(st, nbody::StepPath::DoubleAvx512);
}

template <typename T>
void BM_StepPlain(benchmark::State& st) {
  RandomStart(static_cast<int>(st.range(0)));
  Plain<T> p = PlainFromParams<T>();
  const auto start = p.state;
  for (auto _ : st) {
    p.state = start;
    p.Step();
    benchmark::DoNotOptimize(p.state);
  }
}

// The default bodies: one mass and massless bodies circling it.
void BM_StepReal6Defaults(benchmark::State& st) {
  nbody::SetDefaults();
  for (int i = 1; i <= params.N; ++i) {
    params.state[4 * i - 3] = params.x[i];
    params.state[4 * i - 2] = params.y[i];
    params.state[4 * i - 1] = params.vx[i];
    params.state[4 * i] = params.vy[i];
  }
  params.dt2 = params.dt / 2.0_ext;
  params.dt6 = params.dt / 6.0_ext;
  const nbody::StateArray start = params.state;
  for (auto _ : st) {
    params.state = start;
    nbody::RungeKuttaStep();
    benchmark::DoNotOptimize(params.state);
  }
}

}  // namespace

BENCHMARK(BM_StepReal6)->Arg(3)->Arg(8)->Arg(9)->Arg(14)->Arg(21);
BENCHMARK(BM_StepReal6Extended)->Arg(1)->Arg(2)->Arg(3)->Arg(14)->Arg(21);
BENCHMARK(BM_StepReal6Literal)->Arg(3)->Arg(14)->Arg(21);
BENCHMARK(BM_StepReal6DoubleBaseline)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Arg(9)->Arg(14)->Arg(21);
BENCHMARK(BM_StepReal6DoubleAvx2)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Arg(9)->Arg(14)->Arg(21);
BENCHMARK(BM_StepReal6DoubleAvx512)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Arg(9)->Arg(14)->Arg(21);
BENCHMARK(BM_StepPlain<real6::Extended>)->Arg(3)->Arg(14)->Arg(21);
BENCHMARK(BM_StepPlain<double>)->Arg(3)->Arg(8)->Arg(9)->Arg(14)->Arg(21);
BENCHMARK(BM_StepReal6Defaults);
