// A program on the desktop window alone, for the window's end-to-end tests: shows a test picture
// (also written as a PNG), writes every key it receives as "ch scan" lines to a file, and ends
// at F10 or after a timeout. SIGUSR1 hides or shows the window; the key 'n' shows a second picture;
// the key 'c' sets two controls in the strip ("Start" for 's', "Fortryd" for 'u') and turns the
// pointer on, whose events go to KEYS.txt.pointer as "kind x y" lines (0 press, 1 move, 2 release).
//   window_probe PICTURE.png KEYS.txt TITLE TIMEOUT_MS
#include <signal.h>
#include <time.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/png_file.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/window/window.h"
#include "plot/png_dump.h"

namespace {

volatile std::sig_atomic_t gToggle = 0;
void OnToggle(int) { gToggle = 1; }

void Put(platform::Framebuffer& fb, int x, int y, std::uint8_t c) {
  if (x >= 0 && y >= 0 && x < fb.width && y < fb.height) fb.pixels[y * fb.width + x] = c;
}

void Rect(platform::Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t c) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Put(fb, x, y, c);
}

// Every colour, a frame on the outermost pixels, one-pixel lines and a one-pixel checkerboard,
// so that any shift, smoothing or colour error shows in a comparison.
void DrawPicture(platform::Framebuffer& fb, bool second) {
  Rect(fb, 0, 0, fb.width - 1, fb.height - 1, 0);
  const std::uint8_t frame = second ? 11 : 14;
  Rect(fb, 0, 0, fb.width - 1, 0, frame);
  Rect(fb, 0, fb.height - 1, fb.width - 1, fb.height - 1, frame);
  Rect(fb, 0, 0, 0, fb.height - 1, frame);
  Rect(fb, fb.width - 1, 0, fb.width - 1, fb.height - 1, frame);
  for (int c = 0; c < 16; ++c) Rect(fb, 40 + c * 35, 40, 40 + c * 35 + 29, 119, static_cast<std::uint8_t>(c));
  for (int x = 0; x < fb.width; ++x) Put(fb, x, 400, static_cast<std::uint8_t>(x % 16));
  Rect(fb, 20, 200, 619, 200, 12);
  Rect(fb, 320, 140, 320, 390, 10);
  for (int i = 0; i < 440; ++i) Put(fb, 100 + i, 150 + i * 240 / 440, 15);
  for (int y = 300; y < 350; ++y)
    for (int x = 60; x < 160; ++x) Put(fb, x, y, ((x + y) & 1) ? 1 : 14);
  if (second) Rect(fb, 400, 250, 520, 330, 13);
  ++fb.version;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: window_probe PICTURE.png KEYS.txt TITLE TIMEOUT_MS\n");
    return 64;
  }
  const std::string picture = argv[1];
  const std::int64_t deadline = NowMs() + std::stoll(argv[4]);
  std::signal(SIGUSR1, OnToggle);
  if (!platform::DesktopWindow::Probe()) {
    std::fprintf(stderr, "window_probe: no display\n");
    return 2;
  }
  std::FILE* keys = std::fopen(argv[2], "w");
  if (!keys) return 3;

  platform::Framebuffer fb;
  fb.graphicsMode = true;
  DrawPicture(fb, false);
  if (!png_file::Write(fb, picture)) return 3;
  platform::DesktopWindow window(argv[3]);
  window.Show();
  window.Present(fb);
  if (window.Failed()) {
    std::fprintf(stderr, "window_probe: the window could not be created\n");
    return 4;
  }

  std::FILE* pointerLog = std::fopen((std::string(argv[2]) + ".pointer").c_str(), "w");
  if (!pointerLog) return 3;
  std::vector<platform::KeyEvent> incoming;
  std::vector<platform::PointerEvent> pointers;
  while (NowMs() < deadline) {
    if (gToggle) {
      gToggle = 0;
      if (window.Visible()) {
        window.Hide();
      } else {
        window.Show();
        window.Present(fb);
      }
    }
    incoming.clear();
    pointers.clear();
    window.PumpEvents(incoming, &pointers);
    for (const platform::PointerEvent& p : pointers) {
      std::fprintf(pointerLog, "%d %.3f %.3f\n", static_cast<int>(p.kind), static_cast<double>(p.x),
                   static_cast<double>(p.y));
      std::fflush(pointerLog);
    }
    for (const platform::KeyEvent& key : incoming) {
      std::fprintf(keys, "%d %d\n", key.ch, key.scan);
      std::fflush(keys);
      if (key.ch == 0 && key.scan == platform::scan::kF1 + 9) return 0;
      if (key.ch == 'c') {
        window.SetControls({{"Start", {'s', 0}}, {"Fortryd", {'u', 0}}});
        window.EnablePointer(true);
        window.Present(fb);
      }
      if (key.ch == 'n') {
        DrawPicture(fb, true);
        if (!png_file::Write(fb, picture + ".2.png")) return 3;
        window.Present(fb);
      }
    }
    const timespec pause{0, 5'000'000};
    nanosleep(&pause, nullptr);
  }
  return 1;
}
