// One three-body step with every named value stored as a Real6, beside the same equations in
// plain real6::Extended and plain double (no stores): the price of the exact arithmetic; and the
// exact step by the extended evaluation alone, without the double one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <type_traits>

#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "real6/extended.h"

namespace {

// The square root of either plain type: the library's for double, the extended one's own.
template <typename T>
T SqrtOf(T x) {
  if constexpr (std::is_same_v<T, double>) {
    return std::sqrt(x);
  } else {
    return real6::Sqrt(x);
  }
}

using threebody::params;

// The equations of the step in one floating type, the same operand order, nothing rounded.
template <typename T>
struct PlainSystem {
  T x[3], y[3], vx[3], vy[3], t;
  T Gm[3], rmin[3], dt, dt2, dt6, dt8;

  void Accelerations(const T* px, const T* py, T* ax, T* ay) const {
    T S12 = (px[0] - px[1]) * (px[0] - px[1]) + (py[0] - py[1]) * (py[0] - py[1]);
    T S23 = (px[1] - px[2]) * (px[1] - px[2]) + (py[1] - py[2]) * (py[1] - py[2]);
    T S31 = (px[2] - px[0]) * (px[2] - px[0]) + (py[2] - py[0]) * (py[2] - py[0]);
    const T R12 = SqrtOf(S12), R23 = SqrtOf(S23), R31 = SqrtOf(S31);
    if ((rmin[0] + rmin[1]) > R12) S12 = (rmin[0] + rmin[1]) * (rmin[0] + rmin[1]);
    if ((rmin[1] + rmin[2]) > R23) S23 = (rmin[1] + rmin[2]) * (rmin[1] + rmin[2]);
    if ((rmin[2] + rmin[0]) > R31) S31 = (rmin[2] + rmin[0]) * (rmin[2] + rmin[0]);
    const T C12 = S12 * R12, C23 = S23 * R23, C31 = S31 * R31;
    ax[0] = Gm[1] * (px[1] - px[0]) / C12 + Gm[2] * (px[2] - px[0]) / C31;
    ay[0] = Gm[1] * (py[1] - py[0]) / C12 + Gm[2] * (py[2] - py[0]) / C31;
    ax[1] = Gm[2] * (px[2] - px[1]) / C23 + Gm[0] * (px[0] - px[1]) / C12;
    ay[1] = Gm[2] * (py[2] - py[1]) / C23 + Gm[0] * (py[0] - py[1]) / C12;
    ax[2] = Gm[0] * (px[0] - px[2]) / C31 + Gm[1] * (px[1] - px[2]) / C23;
    ay[2] = Gm[0] * (py[0] - py[2]) / C31 + Gm[1] * (py[1] - py[2]) / C23;
  }

  void Step() {
    T ax[3], ay[3], K1x[3], K1y[3], K2x[3], K2y[3], px[3], py[3];
    Accelerations(x, y, ax, ay);
    for (int k = 0; k < 3; ++k) {
      K1x[k] = ax[k] * dt;
      K1y[k] = ay[k] * dt;
      px[k] = x[k] + vx[k] * dt2 + K1x[k] * dt8;
      py[k] = y[k] + vy[k] * dt2 + K1y[k] * dt8;
    }
    Accelerations(px, py, ax, ay);
    for (int k = 0; k < 3; ++k) {
      K2x[k] = ax[k] * dt;
      K2y[k] = ay[k] * dt;
      px[k] = x[k] + vx[k] * dt + K2x[k] * dt2;
      py[k] = y[k] + vy[k] * dt + K2y[k] * dt2;
    }
    Accelerations(px, py, ax, ay);
    t = t + dt;
    for (int k = 0; k < 3; ++k) {
      const T K3x = ax[k] * dt, K3y = ay[k] * dt;
      x[k] = x[k] + (vx[k] * dt + (K1x[k] + K2x[k] * T(2)) * dt6);
      y[k] = y[k] + (vy[k] * dt + (K1y[k] + K2y[k] * T(2)) * dt6);
      vx[k] = vx[k] + (K1x[k] + K2x[k] * T(4) + K3x) / T(6);
      vy[k] = vy[k] + (K1y[k] + K2y[k] * T(4) + K3y) / T(6);
    }
  }
};

template <typename T>
PlainSystem<T> DefaultSystem() {
  threebody::SetDefaults();
  threebody::SetRunConstants();
  const auto& p = params;
  return {{T(p.x1), T(p.x2), T(p.x3)}, {T(p.y1), T(p.y2), T(p.y3)},
          {T(p.vx1), T(p.vx2), T(p.vx3)}, {T(p.vy1), T(p.vy2), T(p.vy3)}, T(0),
          {T(p.Gm1), T(p.Gm2), T(p.Gm3)}, {T(p.rmin1), T(p.rmin2), T(p.rmin3)},
          T(p.dt), T(p.dt2), T(p.dt6), T(p.dt8)};
}

void StartDefaultRun() {
  threebody::SetDefaults();
  threebody::SetRunConstants();
  auto& p = params;
  p.stopdata = {p.tstart, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.vx1, p.vy1, p.vx2, p.vy2, p.vx3, p.vy3};
}

void ExactSteps(benchmark::State& state, void (*step)()) {
  StartDefaultRun();
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(params.stopdata);
  }
}

void BM_StepExactReal6(benchmark::State& state) { ExactSteps(state, threebody::AdvanceStep); }
BENCHMARK(BM_StepExactReal6);

// The same exact step by the extended evaluation alone: the plain twin of the double evaluation.
void BM_StepExactExtendedOnly(benchmark::State& state) {
  ExactSteps(state, threebody::ExtendedAdvanceStep);
}
BENCHMARK(BM_StepExactExtendedOnly);

void BM_StepPlainLongDouble(benchmark::State& state) {
  PlainSystem<real6::Extended> s = DefaultSystem<real6::Extended>();
  for (auto _ : state) {
    s.Step();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_StepPlainLongDouble);

void BM_StepPlainDouble(benchmark::State& state) {
  PlainSystem<double> s = DefaultSystem<double>();
  for (auto _ : state) {
    s.Step();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_StepPlainDouble);

// The exact step and the plain double step of the same system timed in turns, blocks of 1000
// each, within one benchmark: the ratio of the two (counter exact_over_plain), free of the drift
// of a shared machine between two benchmarks.
void BM_StepExactOverPlainDouble(benchmark::State& state) {
  PlainSystem<double> plain = DefaultSystem<double>();
  StartDefaultRun();  // after: the defaults set anew clear the stop data
  using Clock = std::chrono::steady_clock;
  Clock::duration exact{}, twin{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 1000; ++i) threebody::AdvanceStep();
    benchmark::DoNotOptimize(params.stopdata);
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < 1000; ++i) plain.Step();
    benchmark::DoNotOptimize(plain);
    const Clock::time_point t2 = Clock::now();
    exact += t1 - t0;
    twin += t2 - t1;
  }
  const double steps = 1000.0 * static_cast<double>(state.iterations());
  state.counters["exact_ns"] = std::chrono::duration<double, std::nano>(exact).count() / steps;
  state.counters["plain_ns"] = std::chrono::duration<double, std::nano>(twin).count() / steps;
  state.counters["exact_over_plain"] =
      std::chrono::duration<double>(exact).count() / std::chrono::duration<double>(twin).count();
}
BENCHMARK(BM_StepExactOverPlainDouble);

}  // namespace
