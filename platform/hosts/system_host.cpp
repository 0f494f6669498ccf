// The system host: the terminal (taken over at the first presentation), the desktop window, the
// braille picture, the print service, the clocks and the signals, behind the Host interface.
// Here its start (the terminal or the window alone, the remembered tempo) and its end (the
// terminal given back on every way out); presentation in system_host_present.cpp, keys and
// waits in system_host_input.cpp.
#include "platform/hosts/system_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp865.h"
#include "platform/hosts/private/system_host_state.h"
#include "platform/hosts/settings.h"
#include "platform/signals.h"

namespace platform {
namespace {

SystemHost* gLiveHost = nullptr;  // for the atexit path: a program may end with exit()

}  // namespace

void SystemHost::Register(SystemHost* host) { gLiveHost = host; }

GraphicsAdapter SystemHost::DetectGraphics() {
  if (detected_) return adapter_;
  detected_ = true;
  if (windowOnly_) return adapter_ = GraphicsAdapter::Window;
  if (windowAllowed_ && DesktopWindow::Probe()) {
    adapter_ = GraphicsAdapter::Window;
  } else if (colours_ >= 8) {
    adapter_ = GraphicsAdapter::Terminal;
  }
  return adapter_;
}

void SystemHost::TakeOver() {
  if (takenOver_ || windowOnly_) return;
  if (!terminal_.Open(out_, in_, term_)) {
    std::fprintf(stderr, "%s: cannot use this terminal (TERM=%s)\n", name_.c_str(),
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    std::_Exit(1);
  }
  takenOver_ = true;
  signals::SetResetSequence(terminal_.ResetSequence());
  signals::SetTakenOver(true);
}

void SystemHost::SetRunStatusSource(RunStatusSource source) { watch_.SetStatusSource(source, MonotonicNanos()); }

void SystemHost::EndProgram() {
  Shutdown(false);
  std::exit(0);
}

void SystemHost::Shutdown(bool closeWindow) {
  if (shutDown_) return;
  shutDown_ = true;
  watch_.SaveKeySetTempo(MonotonicNanos());
  if (closeWindow) window_.reset();
  if (takenOver_) {
    terminal_.Close();
    signals::SetTakenOver(false);
  } else if (!windowOnly_) {
    WriteTextLeftOnScreen();
  }
}

// Rows up to the cursor's, trailing blanks and empty last rows dropped, as UTF-8.
void SystemHost::WriteTextLeftOnScreen() const {
  if (!text_) return;
  std::string out;
  std::size_t keep = 0;
  const int lastRow = std::min(std::max(text_->cursorRow, 1), kTextRows);
  for (int row = 1; row <= lastRow; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) line += static_cast<char>(text_->At(column, row).ch);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
    out += Cp865ToUtf8(line);
    if (!line.empty()) keep = out.size() + 1;
    out += '\n';
  }
  out.resize(keep);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

namespace {

void ShutdownAtExit() {
  if (gLiveHost) gLiveHost->Shutdown(false);
}

// The host with the tempos: the command line's for this start, those the settings keep by file.
std::unique_ptr<Host> MadeHost(std::string_view programName, int colours, std::optional<double> tempo,
                               bool windowOnly) {
  auto host = std::make_unique<SystemHost>(programName, colours, stdout, stdin, nullptr, true, tempo, SettingsPath(),
                                           windowOnly);
  if (!host->SettingsNote().empty())
    std::fprintf(stderr, "%s: %s\n", std::string(programName).c_str(), host->SettingsNote().c_str());
  return host;
}

void RegisterShutdownAtExit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(ShutdownAtExit);
}

}  // namespace

std::unique_ptr<Host> CreateSystemHost(std::string_view programName, std::optional<double> tempo, bool window) {
  const std::string name(programName);
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  // Started from the desktop, or asked to: the whole program in the window, when there is a display.
  if ((window || !terminal) && DesktopWindow::Probe()) {
    signals::Install();
    RegisterShutdownAtExit();
    return MadeHost(programName, 0, tempo, true);
  }
  if (!terminal) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", name.c_str());
    return nullptr;
  }
  int colours = 0;
  if (!ProbeTerminfo(STDOUT_FILENO, colours)) {
    std::fprintf(stderr, "%s: the terminal type is unknown (TERM=%s)\n", name.c_str(),
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    return nullptr;
  }
  signals::SaveTerminal(STDIN_FILENO);
  signals::Install();
  RegisterShutdownAtExit();
  return MadeHost(programName, colours, tempo, false);
}

std::unique_ptr<Host> CreateSystemHostOn(std::FILE* out, std::FILE* in, const char* term) {
  return std::make_unique<SystemHost>("bench", 256, out, in, term, false);
}

}  // namespace platform
