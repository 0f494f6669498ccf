// A small program on the system host alone (commands are upper-case letters), for the end-to-end tests of the platform: it shows
// the keys it gets, switches into graphics, runs a polling loop, hands the host a run status and
// a picture saver, and ends in the ways a program can end (return, exit(), a crash).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/hosts/system_host.h"

namespace {

platform::TextScreen text;
platform::Framebuffer graphics;

void Put(int row, std::string_view cp865, std::uint8_t fg = 7, std::uint8_t bg = 0) {
  for (int c = 1; c <= platform::kTextColumns; ++c) {
    const std::size_t i = static_cast<std::size_t>(c - 1);
    text.At(c, row) = {i < cp865.size() ? static_cast<std::uint8_t>(cp865[i]) : std::uint8_t{' '}, fg, bg};
  }
  ++text.version;
}

// A run's status as the keys set it: S starts the run, W pauses, F finishes, X ends it; the
// polling loop R counts its steps as the run's time.
platform::RunStatus status;
platform::RunStatus Status() { return status; }

int pictures = 0;
std::string SavePicture(const platform::Framebuffer*) { return "gemt " + std::to_string(++pictures); }

const char* Name(platform::GraphicsAdapter a) {
  switch (a) {
    case platform::GraphicsAdapter::Window: return "Window";
    case platform::GraphicsAdapter::Terminal: return "Terminal";
    default: return "None";
  }
}

void DrawPicture() {
  graphics.pixels.assign(graphics.pixels.size(), 0);
  for (int i = 0; i < 480; ++i) graphics.pixels[static_cast<std::size_t>(i) * 640 + i] = 10;  // a diagonal
  for (int x = 100; x < 540; ++x) graphics.pixels[400 * 640 + x] = 12;                        // a line
  graphics.labels = {{300, 200, 14, "12.5"}};
  for (int y = 200; y < 208; ++y) {
    for (int x = 300; x < 332; ++x) graphics.pixels[static_cast<std::size_t>(y) * 640 + x] = (x + y) % 3 ? 14 : 0;
  }
  graphics.graphicsMode = true;
  ++graphics.version;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "keys";
  auto host = platform::CreateSystemHost("host_probe");
  if (!host) return 1;
  host->AttachText(&text);
  host->AttachGraphics(&graphics);
  if (mode == "leave-text") {  // ends before anything was presented
    Put(1, "Graphics error:Graphics hardware not detected");
    text.cursorRow = 2;
    return 0;
  }
  host->SetPictureSaver(SavePicture);
  Put(1, std::string("probe adapter=") + Name(host->DetectGraphics()));
  Put(2, "Nordic: \x91\x9B\x86 \x92\x9D\x8F", 14, 1);
  Put(25, "bottom row", 15, 4);
  std::string log;
  for (;;) {
    const platform::KeyEvent key = host->WaitKey();
    if (key.ch == 12) {  // Ctrl+L starts a fresh key log
      log.clear();
      Put(3, "keys:");
      continue;
    }
    log += std::to_string(key.ch) + "," + std::to_string(key.scan) + " ";
    if (log.size() > 70) log.erase(0, log.find(' ', log.size() - 70) + 1);
    Put(3, "keys: " + log);
    text.cursorColumn = 7 + static_cast<int>(log.size());
    text.cursorRow = 3;
    switch (key.ch) {
      case 'Q': return 0;
      case 'E': std::exit(0);
      case 'C': std::raise(SIGSEGV); break;
      case 'A': std::abort();
      case 'G':
        DrawPicture();
        host->GraphicsModeChanged();
        break;
      case 'T':
        graphics.graphicsMode = false;
        host->GraphicsModeChanged();
        break;
      case 'R': {  // a run: one poll per step, as fast as it goes, until a key
        unsigned long steps = 0;
        Put(4, "running");
        while (!host->KeyWaiting()) {
          ++steps;
          status.t = static_cast<double>(steps);
          if (steps % 100000 == 0) Put(5, "steps " + std::to_string(steps));
        }
        Put(4, "stopped after " + std::to_string(steps));
        break;
      }
      case 'S':
        status = {platform::RunPhase::Running, 0.0, 1.0e-9, true};
        host->SetRunStatusSource(Status);
        break;
      case 'W': status.phase = platform::RunPhase::Paused; break;
      case 'F': status.phase = platform::RunPhase::Finished; break;
      case 'X': host->SetRunStatusSource(nullptr); break;
      case 'P': {
        const bool ok = host->PrinterWrite("printer\r\n\f\r\n");
        Put(4, ok ? "printed" : "printer not connected");
        break;
      }
      default: break;
    }
  }
}
