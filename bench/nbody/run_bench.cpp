// The whole default run (100 000 steps, graphics, no delay) through the scripted host beside its
// pure compute, 100 000 Runge-Kutta steps: what drawing, the key test and the fault check cost.
#include <benchmark/benchmark.h>

#include "console/crt.h"
#include "nbody/dynamics.h"
#include "nbody/parameters.h"
#include "nbody/simulation.h"
#include "platform/hosts/scripted_host.h"
#include "plot/graph.h"
#include "real6/extended.h"

namespace {

using nbody::params;

void BM_DefaultRun(benchmark::State& st) {
  platform::ScriptedHost host;
  console::Attach(host);
  plot::Attach(host);
  for (auto _ : st) {
    nbody::SetDefaults();
    host.Type("x", 1'000'000'000);  // only the wait at the end sees it
    nbody::RunSimulation();
  }
  st.counters["steps"] = static_cast<double>(host.Polls()) / static_cast<double>(st.iterations());
}

void BM_DefaultCompute(benchmark::State& st) {
  for (auto _ : st) {
    nbody::SetDefaults();
    for (int i = 1; i <= params.N; ++i) {
      params.state[4 * i - 3] = params.x[i];
      params.state[4 * i - 2] = params.y[i];
      params.state[4 * i - 1] = params.vx[i];
      params.state[4 * i] = params.vy[i];
    }
    params.dt2 = params.dt / 2.0_ext;
    params.dt6 = params.dt / 6.0_ext;
    for (int step = 0; step < 100000; ++step) nbody::RungeKuttaStep();
    benchmark::DoNotOptimize(params.state);
  }
}

}  // namespace

BENCHMARK(BM_DefaultRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DefaultCompute)->Unit(benchmark::kMillisecond)->MinTime(2.0);
