// One save, for the file tests to run under strace with faults and kills injected. Between two
// sched_yield calls, which mark the save in a trace, it saves argv[2] to argv[1] (as a new file
// when argv[3] is "new"); the exit code is the fault's number (0: saved).
#include <sched.h>

#include <string_view>

#include "platform/files/files.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string_view(argv[3]) == "new")) return 100;
  sched_yield();
  const platform::FileFault fault = argc == 4 ? platform::SaveNewFile(argv[1], argv[2])
                                              : platform::SaveWholeFile(argv[1], argv[2]);
  sched_yield();
  return static_cast<int>(fault);
}
