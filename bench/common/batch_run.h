// A program's batch run for the benchmarks: the command line's --run on a batch host, each
// iteration from the defaults, with no outputs, a CSV row every 100 steps, the end picture, or both.
#pragma once

#include <benchmark/benchmark.h>

#include "console/crt.h"
#include "platform/hosts/batch_host.h"
#include "plot/graph.h"
#include "screens/batch_run.h"
#include "screens/command_line.h"

namespace bench {

inline screens::CommandLine BatchRequest(const char* csv = "", const char* png = "") {
  screens::CommandLine request;
  request.action = screens::CommandLine::Action::Batch;
  request.csv = csv;
  request.png = png;
  request.every = 100;
  return request;
}

inline void BatchRun(benchmark::State& st, const screens::BatchProgram& program,
                     void (*setDefaults)(), const screens::CommandLine& request) {
  platform::BatchHost host;
  console::Attach(host);
  plot::Attach(host);
  for (auto _ : st) {
    setDefaults();
    benchmark::DoNotOptimize(screens::RunBatch(program, request, host));
  }
}

}  // namespace bench
