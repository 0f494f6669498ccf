// Signal handlers and the saved terminal state they restore. Everything a handler touches is a
// plain static: lock-free atomics, a termios and a fixed byte buffer.
#include "platform/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <cstring>

#include "platform/files/writer.h"

namespace platform::signals {
namespace {

using platform::RemoveUnfinishedFilesAsyncSafe;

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
struct sigaction gBeforeUs[4] = {};  // what a crash signal did before us, by kCrashSignals' order

void OnEnd(int) {
  if (gTakenOver && !gEndRequested) {
    gEndRequested = 1;  // the host restores and exits at its next call
    return;
  }
  RemoveUnfinishedFilesAsyncSafe();
  RestoreTerminalAsyncSafe();
  _exit(0);
}

// The signal's own ending (its exit status), after the temporaries are gone.
void OnBatchEnd(int sig) {
  RemoveUnfinishedFilesAsyncSafe();
  signal(sig, SIG_DFL);
  raise(sig);
}

// After the restore the signal takes the course it had before us: the default action, or a
// sanitizer's report in an instrumented build.
void OnCrash(int sig) {
  RemoveUnfinishedFilesAsyncSafe();
  RestoreTerminalAsyncSafe();
  struct sigaction next {};
  next.sa_handler = SIG_DFL;
  sigemptyset(&next.sa_mask);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    const bool ignored = !(gBeforeUs[i].sa_flags & SA_SIGINFO) && gBeforeUs[i].sa_handler == SIG_IGN;
    if (kCrashSignals[i] == sig && !ignored) next = gBeforeUs[i];
  }
  sigaction(sig, &next, nullptr);
  raise(sig);  // delivered on return from the handler; a fault re-faults there anyway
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
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], nullptr, &gBeforeUs[i]);
    Handle(kCrashSignals[i], OnCrash);
  }
  Handle(SIGWINCH, OnResize);
  Handle(SIGPIPE, SIG_IGN);
}

void InstallForBatch() {
  if (gInstalled) return;
  gInstalled = true;
  for (int sig : kEndSignals) Handle(sig, OnBatchEnd);
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGXFSZ, SIG_IGN);  // a file size limit is then a write fault (EFBIG)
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
