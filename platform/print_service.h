// The printer port on the system's print service: the bytes of a job are collected, the first
// write of a job asks `lpstat -d` for a default destination, and a write that holds a form feed
// sends the job as UTF-8 to `lp`. Both commands run without a shell, with fixed arguments; the
// print service's client settings (CUPS_SERVER, lpoptions) apply as for any user command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class PrintService {
 public:
  // False: no default destination (at a job's first write), or the job ending in this write was
  // refused by `lp`.
  bool Write(std::string_view cp865);

 private:
  bool Submit();

  std::string job_;        // code page 865 bytes of the open job
  bool jobOpen_ = false;   // the destination was found for this job
  std::uint64_t failedAt_ = 0;  // when the last check found none; asked again a second later
};

// Runs a command (argv[0] looked up in PATH, no shell) with `input` on its standard input;
// standard output into `output` when given, else discarded; standard error discarded.
// The exit status, or -1 when it could not be started or did not end normally. `envp` null:
// this process's environment.
int RunPrintCommand(const char* const argv[], std::string_view input, std::string* output,
                    const char* const envp[] = nullptr);

}  // namespace platform
