// The default set as a batch run (the command line's --run: its steps, the tick of the progress
// bar, no outputs) beside the run's pure compute (the step loop alone), the same with a CSV row
// every 100 steps into /dev/null; and the price of the run's status: the displayed default run
// with the status asked at every presentation beside the same run asking it once, presenting
// every 20 000 steps (about 60 a second) and every 1 000 steps (far more than the host does).
#include <benchmark/benchmark.h>

#include "bench/common/batch_run.h"
#include "console/crt.h"
#include "platform/hosts/scripted_host.h"
#include "plot/graph.h"
#include "threebody/batch.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "threebody/run_status.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"
#include "real6/extended.h"

namespace {

using threebody::params;

void BM_BatchRun(benchmark::State& st) {
  bench::BatchRun(st, threebody::kBatchProgram, threebody::SetDefaults, bench::BatchRequest());
}
void BM_BatchRunCsvEvery100(benchmark::State& st) {
  bench::BatchRun(st, threebody::kBatchProgram, threebody::SetDefaults,
                  bench::BatchRequest("/dev/null"));
}
// The end picture: the drawn run (with the default set's delay, which the batch host skips), and
// the picture with the table, from the same one run.
void BM_BatchRunPng(benchmark::State& st) {
  bench::BatchRun(st, threebody::kBatchProgram, threebody::SetDefaults, bench::BatchRequest("", "/dev/null"));
}
void BM_BatchRunCsvAndPng(benchmark::State& st) {
  bench::BatchRun(st, threebody::kBatchProgram, threebody::SetDefaults,
                  bench::BatchRequest("/dev/null", "/dev/zero"));  // two devices: one file is refused
}

void BM_BatchPureCompute(benchmark::State& st) {
  for (auto _ : st) {
    threebody::SetDefaults();
    auto& p = params;
    threebody::SetRunConstants();
    threebody::CopyStartToStop();
    const real6::Extended lastStart = p.tstop - p.dt / 10.0_ext;
    while (p.stopdata.t <= lastStart) threebody::AdvanceStepOrKeep();
    benchmark::DoNotOptimize(p.stopdata);
  }
}

// The displayed default run (sinke 0) presenting every range(0) steps; range(1) 1: the status is
// asked at every presentation, 0: the host forgets the source at its first presentation.
void BM_DisplayedRunStatus(benchmark::State& st) {
  static platform::ScriptedHost* host = nullptr;
  platform::ScriptedHost scripted;
  host = &scripted;
  scripted.SetFrameDueEvery(static_cast<int>(st.range(0)));
  if (st.range(1) == 0) scripted.SetPresentObserver([] { host->SetRunStatusSource(nullptr); });
  console::Attach(scripted);
  plot::Attach(scripted);
  threebody::SetDefaults();
  threebody::CheckGraphics();
  params.sinke = 0;
  for (auto _ : st) {
    scripted.Type("x", 1 << 30);  // seen only by the wait at the end
    threebody::RunSimulation();
  }
  st.counters["presentations"] =
      static_cast<double>(scripted.Presentations()) / static_cast<double>(st.iterations());
  benchmark::DoNotOptimize(params.stopdata);
}

void BM_StatusSourceCall(benchmark::State& st) {
  platform::BatchHost host;
  console::Attach(host);
  threebody::SetDefaults();
  threebody::BeginRunStatus();
  threebody::SetRunConstants();
  threebody::CopyStartToStop();
  threebody::RunStateReady();
  for (int k = 0; k < 1000; ++k) threebody::AdvanceStep();
  for (auto _ : st) benchmark::DoNotOptimize(threebody::CurrentRunStatus());
  threebody::EndRunStatus();
}

}  // namespace

BENCHMARK(BM_BatchRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatchRunCsvEvery100)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatchRunPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatchRunCsvAndPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatchPureCompute)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DisplayedRunStatus)
    ->Args({20000, 1})
    ->Args({20000, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_StatusSourceCall);
