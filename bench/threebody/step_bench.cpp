// One three-body step with every named value stored as a Real6, beside the same equations in
// plain real6::Extended and plain double (no stores): the price of the exact arithmetic; and the
// exact step by the extended evaluation alone, without the double one.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/threebody/plain_system.h"
#include "threebody/double_step.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "real6/extended.h"

namespace {

using bench::PlainSystem;
using threebody::params;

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
// of a shared machine between two benchmarks. The exact step in the lanes named (VOMBER_LANES's
// names; lanes the processor lacks run as auto).
void BM_StepExactOverPlainDouble(benchmark::State& state, const char* lanes) {
  threebody::TakeLanesNamed(lanes);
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
  threebody::TakeLanesNamed("auto");
  const double steps = 1000.0 * static_cast<double>(state.iterations());
  state.counters["exact_ns"] = std::chrono::duration<double, std::nano>(exact).count() / steps;
  state.counters["plain_ns"] = std::chrono::duration<double, std::nano>(twin).count() / steps;
  state.counters["exact_over_plain"] =
      std::chrono::duration<double>(exact).count() / std::chrono::duration<double>(twin).count();
}
BENCHMARK_CAPTURE(BM_StepExactOverPlainDouble, auto, "auto");
BENCHMARK_CAPTURE(BM_StepExactOverPlainDouble, baseline, "baseline");
BENCHMARK_CAPTURE(BM_StepExactOverPlainDouble, avx2, "avx2");
BENCHMARK_CAPTURE(BM_StepExactOverPlainDouble, avx512, "avx512");

}  // namespace
