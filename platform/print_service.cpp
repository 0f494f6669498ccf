// The print service client: posix_spawn of lpstat and lp with pipes, no shell.
#include "platform/print_service.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "platform/clock.h"
#include "platform/cp865.h"

// Printing runs as short child processes. A write that opens a job first has lpstat look for a
// default destination, then bytes gather in job_ until a form feed arrives, and the whole text
// goes through a pipe to lp. Both commands pass through RunPrintCommand, which blocks until the
// child has ended, and its exit status decides what the caller hears.
extern char** environ;

namespace platform {
namespace {

constexpr std::uint64_t kRecheckAfter = 1'000'000'000;  // ns

// A pipe may take only part of the data in one call, so the view shrinks by what was written and
// the loop goes on with the rest.
void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the command stopped reading; its exit status tells
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The environment with the messages in the C locale, so that lpstat's answer can be read.
std::vector<std::string> UntranslatedEnvironment() {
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
  return env;
}

bool HasDefaultDestination() {
  const char* const argv[] = {"lpstat", "-d", nullptr};
  const std::vector<std::string> env = UntranslatedEnvironment();
  std::vector<const char*> envp;
  // These pointers refer into the strings of env, so env must stay alive and unchanged until the
  // command has run.
  for (const std::string& e : env) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  std::string out;
  if (RunPrintCommand(argv, {}, &out, envp.data()) != 0) return false;
  // The English words can be matched because the command ran in the C locale. A nonzero exit has
  // already counted as no destination.
  return out.find("system default destination:") != std::string::npos;
}

}  // namespace

int RunPrintCommand(const char* const argv[], std::string_view input, std::string* output,
                    const char* const envp[]) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  // Close-on-exec keeps the child from inheriting the pipe ends themselves; the dup2 copies on its
  // standard streams stay open. Otherwise the child would hold the write end of its own input and
  // never see it end.
  if (pipe2(in, O_CLOEXEC) != 0) return -1;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // Messages of the commands would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all;
  // Ignored signals and the signal mask survive an exec, so the command gets default handling and
  // an empty mask whatever this process has set.
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  char* const* env = envp ? const_cast<char* const*>(envp) : environ;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, const_cast<char* const*>(argv), env);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(in[0]);
  // The parent must drop its copy of the write end, or the read loop below would never reach end
  // of file.
  close(out[1]);
  if (rc == 0) WriteAll(in[1], input);
  // Closing the write end is what tells the command that its input is complete.
  close(in[1]);
  char buf[512];
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output) output->append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  // A failed spawn leaves no child to wait for, so it returns here, after the pipes are closed.
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PrintService::Write(std::string_view bytes) {
  if (!jobOpen_) {
    // A check that found nothing holds for a second, so that a printout that goes on writing
    // after the failure does not start a command per line.
    const std::uint64_t now = MonotonicNanos();
    // After a failure at 5.0 s, a write at 5.4 s returns false without a command, and one at 6.0 s
    // asks again. Bytes of such failed writes are not kept.
    if (failedAt_ != 0 && now - failedAt_ < kRecheckAfter) return false;
    if (!HasDefaultDestination()) {
      failedAt_ = now;
      return false;
    }
    failedAt_ = 0;
    jobOpen_ = true;
  }
  // The last form feed counts, so several pages in one write go out as one job. With "A"
  // collected, writing "B\fC" submits "AB\f" and keeps "C" as the start of the next job.
  const std::size_t ff = bytes.rfind('\f');
  if (ff == std::string_view::npos) {
    job_.append(bytes);
    return true;
  }
  job_.append(bytes.substr(0, ff + 1));
  const bool accepted = Submit();
  // The submitted bytes are replaced even when lp refused them, so they are not sent again. A
  // remainder keeps the job open, and the next write then skips the destination check.
  job_.assign(bytes.substr(ff + 1));
  jobOpen_ = !job_.empty();
  return accepted;
}

bool PrintService::Submit() {
  const char* const argv[] = {"lp", "-s", nullptr};
  return RunPrintCommand(argv, Cp865ToUtf8(job_), nullptr) == 0;
}

}  // namespace platform
