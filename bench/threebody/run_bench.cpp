// The whole default run (1 000 000 steps, sinke 0) through the scripted host, markers, trail and
// key test included, beside the same steps with nothing drawn: the price of the display. Read it
// per step, (displayed - compute) / 1e6, beside the drawing of the steps alone.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "console/crt.h"
#include "platform/hosts/scripted_host.h"
#include "plot/frame.h"
#include "plot/graph.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"
#include "real6/extended.h"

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

// The same run at the frame rate with its drawing not kept back: each marker's erase and redraw
// and each trail pixel drawn at once, the plain twin of the markers and pixels kept back.
void BM_DefaultRunDisplayedDrawnAtOnce(benchmark::State& state) {
  platform::ScriptedHost host;
  host.SetFrameDueEvery(20000);
  console::Attach(host);
  plot::Attach(host);
  threebody::SetDefaults();
  threebody::CheckGraphics();
  params.sinke = 0;
  threebody::DeferMarkers(false);
  for (auto _ : state) {
    host.Type("x", 1 << 30);
    threebody::RunSimulation();
  }
  threebody::DeferMarkers(true);
  benchmark::DoNotOptimize(params.stopdata);
}
BENCHMARK(BM_DefaultRunDisplayedDrawnAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DefaultRunComputeOnly(benchmark::State& state) {
  threebody::SetDefaults();
  for (auto _ : state) {
    auto& p = params;
    threebody::SetRunConstants();
    p.stopdata = {p.tstart, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.vx1, p.vy1, p.vx2, p.vy2, p.vx3, p.vy3};
    const real6::Extended lastStart = p.tstop - p.dt / 10.0_ext;  // as the run works it out
    while (p.stopdata.t <= lastStart) threebody::AdvanceStep();
  }
  benchmark::DoNotOptimize(params.stopdata);
}
BENCHMARK(BM_DefaultRunComputeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The drawing of the default run's steps alone, replayed from the positions of its first 100 000
// steps: markers kept back, the nearness test and the trail pixel, with no compute around them.
// Read it per step (the counter) beside the displayed run's excess over its compute.
void BM_DefaultDrawStepsOnly(benchmark::State& state) {
  platform::ScriptedHost host;
  console::Attach(host);
  plot::Attach(host);
  threebody::SetDefaults();
  threebody::CheckGraphics();
  auto& p = params;
  constexpr int kSteps = 100000;
  std::vector<std::array<threebody::Real6, 12>> track;
  track.reserve(kSteps);
  threebody::SetRunConstants();
  p.stopdata = {p.tstart, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3,
                p.vx1, p.vy1, p.vx2, p.vy2, p.vx3, p.vy3};
  for (int i = 0; i < kSteps; ++i) {
    threebody::AdvanceStep();
    const auto& s = p.stopdata;
    track.push_back({p.xold1, p.yold1, p.xold2, p.yold2, p.xold3, p.yold3, s.x1, s.y1, s.x2, s.y2,
                     s.x3, s.y3});
  }
  const real6::Extended sqrt2 = real6::Sqrt(2.0_ext);
  p.d1 = p.rmin1 / sqrt2;
  p.d2 = p.rmin2 / sqrt2;
  p.d3 = p.rmin3 / sqrt2;
  p.ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
  plot::DrawKS(p.xmin, p.xmax, p.ymin, p.ymax, p.talfelt, p.taldec);
  plot::SetWriteMode(plot::XorPut);
  for (auto _ : state) {
    for (const auto& q : track) {
      auto& s = p.stopdata;
      p.xold1 = q[0], p.yold1 = q[1], p.xold2 = q[2], p.yold2 = q[3];
      p.xold3 = q[4], p.yold3 = q[5];
      s.x1 = q[6], s.y1 = q[7], s.x2 = q[8], s.y2 = q[9], s.x3 = q[10], s.y3 = q[11];
      benchmark::DoNotOptimize(threebody::DrawStep());
    }
  }
  threebody::DeferMarkers(true);  // draws what was kept back
  plot::RestoreCrtMode();
  state.counters["per_step"] = benchmark::Counter(
      kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DefaultDrawStepsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
