// posix_spawn with three pipes, one poll loop that feeds the input and gathers both outputs, and
// SIGKILL for the whole process group at the deadline. Nothing waits for an end of file after
// the kill: a grandchild may still hold the pipes.
#include "platform/print/print_command.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/clock.h"

extern char** environ;

namespace platform {
namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  bool Open() { return pipe2(fd, O_CLOEXEC) == 0; }
  void Close(int end) {
    if (fd[end] >= 0) close(fd[end]);
    fd[end] = -1;
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
};

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

int MillisUntil(std::uint64_t deadline) {
  const std::uint64_t now = MonotonicNanos();
  if (now >= deadline) return 0;
  return static_cast<int>((deadline - now + 999'999) / 1'000'000);
}

// Reads what is there; false at the end of the stream.
bool ReadSome(int fd, std::string& into) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

// Waits for the child to end by the deadline; kills its group if it does not.
int Reap(pid_t pid, std::uint64_t deadline, bool& timedOut) {
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return -1;
    if (r == 0 && MillisUntil(deadline) == 0) {
      timedOut = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    if (r == 0) poll(nullptr, 0, std::min(MillisUntil(deadline), 5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

CommandResult RunCommandUntil(const char* const argv[], std::string_view input,
                              std::uint64_t deadlineNanos, const char* const envp[]) {
  CommandResult result;
  Pipe in, out, err;
  if (!in.Open() || !out.Open() || !err.Open()) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // A group of its own: the deadline kills what the command started too, and the terminal's
  // signals never reach it.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  char* const* env = envp ? const_cast<char* const*>(envp) : environ;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, const_cast<char* const*>(argv), env);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  in.Close(0);
  out.Close(1);
  err.Close(1);
  if (rc != 0) return result;
  SetNonBlocking(in.fd[1]);
  SetNonBlocking(out.fd[0]);
  SetNonBlocking(err.fd[0]);
  if (input.empty()) in.Close(1);
  while ((in.fd[1] >= 0 || out.fd[0] >= 0 || err.fd[0] >= 0) && MillisUntil(deadlineNanos) > 0) {
    pollfd fds[3] = {{in.fd[1], POLLOUT, 0}, {out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
    const int n = poll(fds, 3, MillisUntil(deadlineNanos));
    if (n < 0 && errno != EINTR) break;
    if (n <= 0) continue;
    if (fds[0].revents != 0) {
      const ssize_t w = write(in.fd[1], input.data(), input.size());
      if (w > 0) input.remove_prefix(static_cast<std::size_t>(w));
      // Done, or the command stopped reading: its exit status tells.
      if (input.empty() || (w < 0 && errno != EAGAIN && errno != EINTR)) in.Close(1);
    }
    if (fds[1].revents != 0 && !ReadSome(out.fd[0], result.out)) out.Close(0);
    if (fds[2].revents != 0 && !ReadSome(err.fd[0], result.err)) err.Close(0);
  }
  result.status = Reap(pid, deadlineNanos, result.timedOut);
  return result;
}

CommandResult RunUntranslatedUntil(const char* const argv[], std::string_view input,
                                   std::uint64_t deadlineNanos) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    if (v.starts_with("LC_ALL=") || v.starts_with("LC_MESSAGES=") || v.starts_with("LANG=") ||
        v.starts_with("LANGUAGE=")) {
      continue;
    }
    env.emplace_back(v);
  }
  env.emplace_back("LC_ALL=C");
  std::vector<const char*> envp;
  for (const std::string& e : env) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  return RunCommandUntil(argv, input, deadlineNanos, envp.data());
}

}  // namespace platform
