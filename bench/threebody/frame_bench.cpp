// The turning frame of the shipped examples that draw in it (ToRelativeFrame of each stop state
// of the first steps of the run) by the double evaluation and by the extended one alone, beside
// the same equations in plain double: the price of the exact frame, and its counts off the fast
// path per frame. The frames of one block are independent of one another, as a run's are of its
// next step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "threebody/batch.h"
#include "threebody/double_step.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "threebody/simulation.h"

namespace {

using threebody::params;
using threebody::Real6;

struct Positions {
  Real6 x1, y1, x2, y2, x3, y3;
};

// The stop positions of the first `count` steps of the example's run.
std::vector<Positions> RunPositions(const char* file, int count) {
  threebody::SetDefaults();
  std::string why;
  const std::string path = std::string(VOMBER_DATA_DIR) + "/" + file;
  if (!threebody::LoadStartFile(path, /*batch=*/true, why)) return {};
  threebody::SetRunConstants();
  threebody::CopyStartToStop();
  std::vector<Positions> out;
  for (int n = 0; n < count; ++n) {
    const auto& s = params.stopdata;
    out.push_back({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3});
    if (threebody::AdvanceStepOrKeep() != threebody::StepFault::None) break;
  }
  return out;
}

void BM_Frame(benchmark::State& state, const char* file, const char* lanes) {
  const std::vector<Positions> run = RunPositions(file, 4096);
  if (run.empty()) {
    state.SkipWithError("no data file");
    return;
  }
  threebody::TakeLanesNamed(lanes);
  const threebody::DoubleStepCounts before = threebody::DoubleStepCountsSoFar();
  for (auto _ : state) {
    for (const Positions& q : run) {
      Real6 xrel, yrel, r12;
      threebody::ToRelativeFrame(q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, xrel, yrel, r12);
      benchmark::DoNotOptimize(xrel);
      benchmark::DoNotOptimize(yrel);
      benchmark::DoNotOptimize(r12);
    }
  }
  const threebody::DoubleStepCounts after = threebody::DoubleStepCountsSoFar();
  threebody::TakeLanesNamed("auto");
  const double frames = static_cast<double>(run.size()) * static_cast<double>(state.iterations());
  state.counters["frame_ns"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  const auto perFrame = [&](long long n) { return static_cast<double>(n) / frames; };
  state.counters["cancelled"] = perFrame(after.frameCancelled - before.frameCancelled);
  state.counters["again"] = perFrame(after.frameRecomputed - before.frameRecomputed);
}

// The same frame in plain double, nothing rounded to the store.
void BM_FramePlainDouble(benchmark::State& state, const char* file) {
  const std::vector<Positions> run = RunPositions(file, 4096);
  if (run.empty()) {
    state.SkipWithError("no data file");
    return;
  }
  const double xr1 = params.xr1.AsDouble();
  for (auto _ : state) {
    for (const Positions& q : run) {
      const double x1 = q.x1.AsDouble(), y1 = q.y1.AsDouble(), x2 = q.x2.AsDouble(),
                   y2 = q.y2.AsDouble(), x3 = q.x3.AsDouble(), y3 = q.y3.AsDouble();
      double r12 = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
      double xrel = xr1 + ((x3 - x1) * (x2 - x1) + (y3 - y1) * (y2 - y1)) / r12;
      double yrel = ((x3 - x1) * (y1 - y2) + (y3 - y1) * (x2 - x1)) / r12;
      benchmark::DoNotOptimize(xrel);
      benchmark::DoNotOptimize(yrel);
      benchmark::DoNotOptimize(r12);
    }
  }
  const double frames = static_cast<double>(run.size()) * static_cast<double>(state.iterations());
  state.counters["frame_ns"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A step of the run and the frame of its stop positions, as a batch run of the example takes
// them (range 1), beside the step alone (range 0): the frame's price where it shares the
// processor with the step. Each step from a stop state of the run, so the run never drifts.
void BM_StepAndFrame(benchmark::State& state, const char* file) {
  threebody::SetDefaults();
  std::string why;
  if (!threebody::LoadStartFile(std::string(VOMBER_DATA_DIR) + "/" + file, true, why)) {
    state.SkipWithError("no data file");
    return;
  }
  threebody::SetRunConstants();
  threebody::CopyStartToStop();
  std::vector<threebody::StopData> run;
  for (int n = 0; n < 4096; ++n) {
    run.push_back(params.stopdata);
    if (threebody::AdvanceStepOrKeep() != threebody::StepFault::None) break;
  }
  const bool frame = state.range(0) != 0;
  for (auto _ : state) {
    for (const threebody::StopData& before : run) {
      params.stopdata = before;
      threebody::AdvanceStepOrKeep();
      if (frame) {
        const auto& s = params.stopdata;
        Real6 xrel, yrel, r12;
        threebody::ToRelativeFrame(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, xrel, yrel, r12);
        benchmark::DoNotOptimize(xrel);
        benchmark::DoNotOptimize(yrel);
        benchmark::DoNotOptimize(r12);
      }
      benchmark::DoNotOptimize(params.stopdata);
    }
  }
  const double steps = static_cast<double>(run.size()) * static_cast<double>(state.iterations());
  state.counters["step_ns"] =
      benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_StepAndFrame, lagrange, "lagrange.vb3")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_StepAndFrame, maane, "maane.vb3")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_StepAndFrame, trekant, "trekant.vb3")->Arg(0)->Arg(1);

BENCHMARK_CAPTURE(BM_Frame, lagrange, "lagrange.vb3", "auto");
BENCHMARK_CAPTURE(BM_Frame, lagrange_baseline, "lagrange.vb3", "baseline");
BENCHMARK_CAPTURE(BM_Frame, lagrange_extended, "lagrange.vb3", "extended");
BENCHMARK_CAPTURE(BM_FramePlainDouble, lagrange, "lagrange.vb3");
BENCHMARK_CAPTURE(BM_Frame, maane, "maane.vb3", "auto");
BENCHMARK_CAPTURE(BM_Frame, maane_extended, "maane.vb3", "extended");
BENCHMARK_CAPTURE(BM_FramePlainDouble, maane, "maane.vb3");
BENCHMARK_CAPTURE(BM_Frame, trekant, "trekant.vb3", "auto");
BENCHMARK_CAPTURE(BM_Frame, trekant_extended, "trekant.vb3", "extended");
BENCHMARK_CAPTURE(BM_FramePlainDouble, trekant, "trekant.vb3");

}  // namespace
