// Presentation cost side by side: console writes with the run's per-step key poll, into the cell
// model alone (scripted host), through the system host on a terminal stream (paced at the frame
// rate), and presenting after every write; then one braille frame, one idle key poll, and the
// host's calls of a run's step, asked every step or left out as the host grants.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "console/crt.h"
#include "platform/hosts/scripted_host.h"
#include "platform/hosts/system_host.h"
#include "platform/terminal/braille.h"
#include "platform/terminal/terminal.h"

namespace {

// One listing line of a text run: time and positions, scrolling the window.
void WriteListingLine(long i) {
  char line[80];
  std::snprintf(line, sizeof line, " %10ld  1.234567890E+00 -9.876543210E-01  5.000000000E-01", i);
  console::WriteLn(line);
}

std::FILE* NullOut() {
  static std::FILE* f = std::fopen("/dev/null", "w");
  return f;
}
std::FILE* NullIn() {
  static std::FILE* f = std::fopen("/dev/null", "r");
  return f;
}

void BM_WritesIntoTheModelOnly(benchmark::State& state) {
  platform::ScriptedHost host;
  console::Attach(host);
  long i = 0;
  for (auto _ : state) {
    WriteListingLine(++i);
    benchmark::DoNotOptimize(console::KeyPressed());
  }
}
BENCHMARK(BM_WritesIntoTheModelOnly);

void BM_WritesThroughTheSystemHostPaced(benchmark::State& state) {
  auto host = platform::CreateSystemHostOn(NullOut(), NullIn(), "xterm-256color");
  console::Attach(*host);
  long i = 0;
  for (auto _ : state) {
    WriteListingLine(++i);
    benchmark::DoNotOptimize(console::KeyPressed());
  }
}
BENCHMARK(BM_WritesThroughTheSystemHostPaced);

void BM_WritesPresentingEveryWrite(benchmark::State& state) {
  platform::ScriptedHost host;
  console::Attach(host);
  platform::Terminal terminal;
  terminal.Open(NullOut(), NullIn(), "xterm-256color");
  terminal.Resize(80, 25);
  long i = 0;
  for (auto _ : state) {
    WriteListingLine(++i);
    terminal.PresentText(console::Screen());
  }
  terminal.Close();
}
BENCHMARK(BM_WritesPresentingEveryWrite);

void BM_BrailleFrame(benchmark::State& state) {
  platform::Framebuffer fb;
  for (int y = 0; y < 480; y += 3) {
    for (int x = 0; x < 640; x += 5) fb.pixels[static_cast<std::size_t>(y) * 640 + x] = static_cast<std::uint8_t>(9 + (x + y) % 7);
  }
  platform::BrailleRenderer renderer;
  const platform::BrailleLayout layout = platform::FitBraille(80, 25);
  for (auto _ : state) {
    renderer.Render(fb, layout);
    renderer.PlaceLabels(fb, layout);
    benchmark::DoNotOptimize(renderer.Cells().data());
  }
}
BENCHMARK(BM_BrailleFrame);

void BM_KeyPollIdle(benchmark::State& state) {
  auto host = platform::CreateSystemHostOn(NullOut(), NullIn(), "xterm-256color");
  platform::TextScreen text;
  host->AttachText(&text);
  for (auto _ : state) benchmark::DoNotOptimize(host->KeyWaiting());
}
BENCHMARK(BM_KeyPollIdle);

// The system host's calls of a run's step (frame check, zero delay, key test) on a screen that
// changes every step: asked every step, or left out as the host grants quiet steps.
void BM_RunStepWithHostCalls(benchmark::State& state) {
  const bool quietSteps = state.range(0) != 0;
  auto host = platform::CreateSystemHostOn(NullOut(), NullIn(), "xterm-256color");
  platform::TextScreen text;
  host->AttachText(&text);
  std::uint64_t left = 0, used = 0;
  int askIn = 0;
  for (auto _ : state) {
    ++text.version;  // the step draws
    if (left > 0) {
      --left;
      ++used;
      continue;
    }
    host->SkipQuietSteps(used);
    used = 0;
    host->FrameDue();
    host->Delay(0);
    benchmark::DoNotOptimize(host->KeyWaiting());
    if (!quietSteps) continue;
    if (askIn > 0) {
      --askIn;
    } else if ((left = host->QuietSteps()) == 0) {
      askIn = 64;
    }
  }
}
BENCHMARK(BM_RunStepWithHostCalls)->Arg(0)->Arg(1);

}  // namespace
