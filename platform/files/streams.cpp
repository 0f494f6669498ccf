// The process's own streams outside the screens: see streams.h.
#include "platform/files/streams.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// Loops because write may take only part of the bytes; an error drops the rest, and the caller is
// not told.
void WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero stops the loop too, since retrying without progress could spin forever.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void WriteStdout(std::string_view bytes) { WriteFd(STDOUT_FILENO, bytes); }
void WriteStderr(std::string_view bytes) { WriteFd(STDERR_FILENO, bytes); }
bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::string ShorterDirectoryPath(const std::string& directory) {
  std::error_code error;
  const std::filesystem::path relative =
      std::filesystem::relative(std::filesystem::path(directory), error);
  if (error || relative.empty()) return directory;
  const std::string shorter = relative.string();
  // From /home/u, /home/u/data becomes data, while /etc would become ../../etc and so stays; a tie
  // keeps the given spelling.
  return shorter.size() < directory.size() ? shorter : directory;
}

}  // namespace platform
