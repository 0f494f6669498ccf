// One command of the print service client (lp, lpstat), run without a shell and within a
// deadline: a print service that hangs must not hang the program with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct CommandResult {
  int status = -1;        // the exit status; -1 when it could not start or did not end normally
  bool timedOut = false;  // killed at the deadline (with everything it started)
  std::string out;        // its standard output
  std::string err;        // its standard error (kept off the program's screen)
};

// Runs argv (argv[0] looked up in PATH) with `input` on its standard input, in a process group
// of its own, until it ends or the monotonic clock reaches `deadlineNanos`; then the group is
// killed. `envp` null: this process's environment. SIGPIPE must be ignored by the caller.
CommandResult RunCommandUntil(const char* const argv[], std::string_view input,
                              std::uint64_t deadlineNanos, const char* const envp[] = nullptr);

// The same, in the C locale, so that the print service's answers can be read.
CommandResult RunUntranslatedUntil(const char* const argv[], std::string_view input,
                                   std::uint64_t deadlineNanos);

}  // namespace platform
