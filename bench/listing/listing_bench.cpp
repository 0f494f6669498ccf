// A default run listed as text (fgraf 0) beside the same run drawn as a picture, for vombern and
// for vomber3 (sinke 0): through the system host writing to a terminal stream, and through the
// scripted host. Read the CPU time: the system host's runs end on a key that a helper thread
// sends now and then, so that their real time includes a short idle wait.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>

#include "console/crt.h"
#include "nbody/parameters.h"
#include "nbody/simulation.h"
#include "platform/hosts/scripted_host.h"
#include "platform/hosts/system_host.h"
#include "plot/graph.h"
#include "threebody/parameters.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"

namespace {

enum class Program { NBody, ThreeBody };
enum class Shown { Picture = 1, Listing = 0 };

void Prepare(Program program, Shown shown) {
  if (program == Program::NBody) {
    nbody::SetDefaults();
    nbody::params.fgraf = static_cast<std::uint8_t>(shown);
  } else {
    threebody::SetDefaults();
    threebody::CheckGraphics();
    threebody::params.sinke = 0;
    threebody::params.fgraf = static_cast<std::uint8_t>(shown);
  }
}

void Run(Program program) {
  if (program == Program::NBody) {
    nbody::RunSimulation();
  } else {
    threebody::RunSimulation();
  }
}

std::FILE* NullOut() {
  static std::FILE* f = std::fopen("/dev/null", "w");
  return f;
}

// A key ('q', which neither run takes for a break or a pause) every 200 ms until the run is over:
// one ends the wait after the run, the others are read and passed over during the run.
class KeySender {
 public:
  KeySender() {
    if (pipe(fds_) != 0) std::perror("pipe");
    in_ = fdopen(fds_[0], "r");
    thread_ = std::thread([this] {
      while (!done_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (write(fds_[1], "q", 1) != 1) return;
      }
    });
  }
  ~KeySender() {
    done_ = true;
    thread_.join();
    close(fds_[1]);
    std::fclose(in_);
  }
  std::FILE* In() const { return in_; }

 private:
  int fds_[2] = {-1, -1};
  std::FILE* in_ = nullptr;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

void BM_SystemHostRun(benchmark::State& state) {
  const auto program = static_cast<Program>(state.range(0));
  const auto shown = static_cast<Shown>(state.range(1));
  // A terminal of the text screen's size or more, since a smaller one passes keys over.
  setenv("LINES", "30", 1);
  setenv("COLUMNS", "100", 1);
  KeySender keys;
  auto host = platform::CreateSystemHostOn(NullOut(), keys.In(), "xterm-256color");
  console::Attach(*host);
  plot::Attach(*host);
  for (auto _ : state) {
    Prepare(program, shown);
    Run(program);
  }
  state.SetLabel(shown == Shown::Listing ? "listing" : "picture");
}

void BM_ScriptedHostRun(benchmark::State& state) {
  const auto program = static_cast<Program>(state.range(0));
  const auto shown = static_cast<Shown>(state.range(1));
  platform::ScriptedHost host;
  // A frame every so many steps, as the system host presents about 60 a second.
  host.SetFrameDueEvery(static_cast<int>(state.range(2)));
  console::Attach(host);
  plot::Attach(host);
  for (auto _ : state) {
    Prepare(program, shown);
    host.Type("x", 1 << 30);  // seen only by the wait at the end
    Run(program);
  }
  state.SetLabel(shown == Shown::Listing ? "listing" : "picture");
}

// Arguments: the program (0 vombern, 1 vomber3), then 1 for the picture or 0 for the listing;
// for the scripted host the steps per frame (16, its default, as a worst case).
void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"vomber3", "fgraf"});
  for (int program : {0, 1})
    for (int fgraf : {1, 0}) b->Args({program, fgraf});
  b->Unit(benchmark::kMillisecond)->Iterations(2);
}

void ScriptedCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"vomber3", "fgraf", "frame_every"});
  for (int every : {20000, 16})
    for (int program : {0, 1})
      for (int fgraf : {1, 0}) b->Args({program, fgraf, every});
  b->Unit(benchmark::kMillisecond)->Iterations(2);
}

}  // namespace

BENCHMARK(BM_SystemHostRun)->Apply(Cases);
BENCHMARK(BM_ScriptedHostRun)->Apply(ScriptedCases);
