// The whole default run (1 000 000 steps, sinke 0) through the scripted host, markers, trail and
// key test included, beside the same steps with nothing drawn: the price of the display.
#include <benchmark/benchmark.h>

#include "console/crt.h"
#include "platform/scripted_host.h"
#include "plot/graph.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"

namespace {

using threebody::params;

// The system host presents about 60 frames a second, one every few ten thousand steps; the
// argument is the number of steps per frame (1: every step, as a worst case).
void BM_DefaultRunDisplayed(benchmark::State& state) {
  platform::ScriptedHost host;
  host.SetFrameDueEvery(static_cast<int>(state.range(0)));
  console::Attach(host);
  plot::Attach(host);
  threebody::SetDefaults();
  threebody::CheckGraphics();
  params.sinke = 0;
  for (auto _ : state) {
    host.Type("x", 1 << 30);  // seen only by the wait at the end
    threebody::RunSimulation();
  }
  benchmark::DoNotOptimize(params.stopdata);
}
BENCHMARK(BM_DefaultRunDisplayed)->Arg(20000)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DefaultRunComputeOnly(benchmark::State& state) {
  threebody::SetDefaults();
  for (auto _ : state) {
    auto& p = params;
    threebody::SetRunConstants();
    p.stopdata = {p.tstart, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.vx1, p.vy1, p.vx2, p.vy2, p.vx3, p.vy3};
    while (p.stopdata.t <= p.tstop - p.dt / 10.0L) threebody::AdvanceStep();
  }
  benchmark::DoNotOptimize(params.stopdata);
}
BENCHMARK(BM_DefaultRunComputeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
