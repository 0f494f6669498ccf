// The default set as a batch run (the command line's --run: its steps, the tick of the progress
// bar, no outputs) beside the run's pure compute (the step loop alone), the same with a CSV row
// every 100 steps into /dev/null; and the price of the run's status, one call beside the run.
// Read the ratios BM_Batch* / BM_BatchPureCompute, and 60 calls a second against a second.
#include <benchmark/benchmark.h>

#include "bench/common/batch_run.h"
#include "console/crt.h"
#include "nbody/batch.h"
#include "nbody/dynamics.h"
#include "nbody/parameters.h"
#include "nbody/run_status.h"
#include "nbody/shell.h"
#include "nbody/simulation.h"
#include "plot/graph.h"
#include "real6/extended.h"

namespace {

using nbody::params;

void BM_BatchRun(benchmark::State& st) {
  bench::BatchRun(st, nbody::kBatchProgram, nbody::SetDefaults, bench::BatchRequest());
}
void BM_BatchRunCsvEvery100(benchmark::State& st) {
  bench::BatchRun(st, nbody::kBatchProgram, nbody::SetDefaults,
                  bench::BatchRequest("/dev/null"));
}
// The end picture: the drawn run (with the default set's delay, which the batch host skips), and
// the picture with the table, from the same one run.
void BM_BatchRunPng(benchmark::State& st) {
  bench::BatchRun(st, nbody::kBatchProgram, nbody::SetDefaults, bench::BatchRequest("", "/dev/null"));
}
void BM_BatchRunCsvAndPng(benchmark::State& st) {
  bench::BatchRun(st, nbody::kBatchProgram, nbody::SetDefaults,
                  bench::BatchRequest("/dev/null", "/dev/zero"));  // two devices: one file is refused
}

void BM_BatchPureCompute(benchmark::State& st) {
  for (auto _ : st) {
    nbody::SetDefaults();
    nbody::CopyStartData();
    while (params.t <= params.tstop - params.dt / 10.0_ext) nbody::RungeKuttaStep();
    benchmark::DoNotOptimize(params.state);
  }
}

// One answer of the status source in the middle of the default run.
void BM_StatusSourceCall(benchmark::State& st) {
  platform::BatchHost host;
  console::Attach(host);
  nbody::SetDefaults();
  nbody::BeginRunStatus();
  nbody::CopyStartData();
  nbody::RunStateReady();
  for (int k = 0; k < 1000; ++k) nbody::RungeKuttaStep();
  for (auto _ : st) benchmark::DoNotOptimize(nbody::CurrentRunStatus());
  nbody::EndRunStatus();
}

}  // namespace

BENCHMARK(BM_BatchRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatchRunCsvEvery100)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatchRunPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatchRunCsvAndPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatchPureCompute)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StatusSourceCall);
