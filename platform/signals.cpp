// Signal handlers and the saved terminal state they restore. Everything a handler touches is a
// plain static: lock-free atomics, a termios and a fixed byte buffer.
#include "platform/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::signals {
namespace {

volatile sig_atomic_t gEndRequested = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gTakenOver = 0;
volatile sig_atomic_t gHaveTermios = 0;
int gFd = -1;
termios gSaved{};
char gReset[256] = {};
std::size_t gResetLength = 0;
bool gInstalled = false;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void OnEnd(int) {
  if (gTakenOver && !gEndRequested) {
    gEndRequested = 1;  // the host restores and exits at its next call
    return;
  }
  RestoreTerminalAsyncSafe();
  _exit(0);
}

void OnCrash(int sig) {
  RestoreTerminalAsyncSafe();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered on return from the handler (or at once, SIGABRT included)
}

void OnResize(int) { gResized = 1; }

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking poll() wakes up to look at the flags
  sigaction(sig, &action, nullptr);
}

}  // namespace

void Install() {
  if (gInstalled) return;
  gInstalled = true;
  for (int sig : kEndSignals) Handle(sig, OnEnd);
  for (int sig : kCrashSignals) Handle(sig, OnCrash);
  Handle(SIGWINCH, OnResize);
  Handle(SIGPIPE, SIG_IGN);
}

void SaveTerminal(int fd) {
  if (tcgetattr(fd, &gSaved) == 0) {
    gFd = fd;
    gHaveTermios = 1;
  }
}

void SetResetSequence(std::string_view bytes) {
  gResetLength = std::min(bytes.size(), sizeof gReset);
  std::memcpy(gReset, bytes.data(), gResetLength);
}

void SetTakenOver(bool takenOver) { gTakenOver = takenOver ? 1 : 0; }

bool EndRequested() { return gEndRequested != 0; }

bool TakeResized() {
  if (!gResized) return false;
  gResized = 0;
  return true;
}

void RestoreTerminalAsyncSafe() {
  if (!gTakenOver) return;
  if (gHaveTermios) tcsetattr(gFd, TCSAFLUSH, &gSaved);
  std::size_t done = 0;
  while (done < gResetLength) {
    const ssize_t n = write(STDOUT_FILENO, gReset + done, gResetLength - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace platform::signals
