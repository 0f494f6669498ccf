// The process's own streams and files for what runs outside the screens (the command line and
// batch runs): stdout and stderr, whether stderr is a terminal, output written as it comes into
// a file that appears only when complete, and a shorter form of a long directory path.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

void WriteStdout(std::string_view bytes);
void WriteStderr(std::string_view bytes);
bool StderrIsTerminal();

// A file written in pieces: a hidden temporary beside the target, renamed over it by Commit, so
// that an interrupted or failed run leaves any old file as it was. "-" writes to stdout, and a
// pipe or a device is written as it is.
class OutputStream {
 public:
  OutputStream() = default;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream();  // an uncommitted temporary is removed

  FileFault Open(const std::string& path);
  void Write(std::string_view bytes);  // a failure is kept for Commit
  FileFault Commit();

 private:
  FileFault Flush();
  int fd_ = -1;
  bool toStdout_ = false;
  bool direct_ = false;  // a pipe or device: no temporary
  std::string target_, temporary_;
  std::string buffer_;
  FileFault fault_ = FileFault::None;
};

// The directory as a path relative to the working directory where that is shorter; else as it
// is.
std::string ShorterDirectoryPath(const std::string& directory);

}  // namespace platform
