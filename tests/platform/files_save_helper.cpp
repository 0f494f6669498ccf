// One write through the one writer, for the file tests to run under strace with faults and
// kills injected. Between two sched_yield calls, which mark the write in a trace, it writes; the
// exit code is the fault's number (0: written).
//   files_save_helper OLDPATH BYTES [new]     a data-file save (or a new file) after the look-up
//   files_save_helper KIND PATH BYTES [LIMIT] one output as the programs write it, the file size
//                                             limited to LIMIT bytes when given:
//     save  the stop data (the whole file at once)      csv   a table written in pieces
//     png   a picture (BYTES: its width), encoded first new   a picture under a new name (F12)
//     seed  the first start's copies into PATH from the folder BYTES
#include <sched.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/data_home.h"
#include "platform/files/files.h"
#include "platform/files/writer.h"
#include "platform/signals.h"
#include "tests/platform/helper_picture.h"

namespace {

platform::FileFault WriteOutput(std::string_view kind, const std::string& path, const std::string& bytes) {
  using platform::FileFault;
  if (kind == "save") return platform::WriteWholeFile(path, bytes);
  if (kind == "csv") {
    platform::FileWriter writer;
    if (const FileFault fault = writer.Open(path); fault != FileFault::None) return fault;
    for (std::size_t at = 0; at < bytes.size(); at += 37) writer.Write(std::string_view(bytes).substr(at, 37));
    return writer.Commit();
  }
  if (kind == "png") return platform::WriteWholeFile(path, files_test::PictureBytes(std::atoi(bytes.c_str())));
  if (kind == "new") return platform::WriteNewFile(path, bytes);
  if (kind == "seed") {
    std::string error;
    return platform::MakeSeededFolder(path, bytes, error) ? FileFault::None : FileFault::WriteFailed;
  }
  return FileFault::WriteFailed;
}

}  // namespace

int main(int argc, char** argv) {
  platform::signals::InstallForBatch();
  const std::string_view first = argc > 1 ? argv[1] : "";
  const bool output = first == "save" || first == "csv" || first == "png" || first == "new" || first == "seed";
  if (output) {
    if (argc != 4 && argc != 5) return 100;
    if (argc == 5) {
      const rlimit limit{static_cast<rlim_t>(std::atoll(argv[4])), static_cast<rlim_t>(std::atoll(argv[4]))};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 101;
    }
    sched_yield();
    const platform::FileFault fault = WriteOutput(first, argv[2], argv[3]);
    sched_yield();
    return static_cast<int>(fault);
  }
  if (argc != 3 && !(argc == 4 && std::string_view(argv[3]) == "new")) return 100;
  sched_yield();
  const platform::FileFault fault = argc == 4 ? platform::SaveNewFile(argv[1], argv[2])
                                              : platform::SaveWholeFile(argv[1], argv[2]);
  sched_yield();
  return static_cast<int>(fault);
}
