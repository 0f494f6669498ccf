// The process's own streams and files outside the screens: see streams.h.
#include "platform/streams.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/path_names.h"

namespace platform {

namespace {

void WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

constexpr std::size_t kBufferBytes = 1 << 16;

// A hidden name beside the target for mkstemp, short enough for the file system's limit.
std::string HiddenName(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return DirectoryOf(target) + "/." +
         target.substr(slash == std::string::npos ? 0 : slash + 1, 100) + ".tmpXXXXXX";
}

// Gives the unnamed file fd a hidden name beside the target; false when it cannot.
bool LinkUnnamed(int fd, const std::string& target, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = HiddenName(target);
    const int probe = mkostemp(name.data(), O_CLOEXEC);  // a free name, taken over below
    if (probe < 0) return false;
    close(probe);
    unlink(name.c_str());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

void WriteStdout(std::string_view bytes) { WriteFd(STDOUT_FILENO, bytes); }
void WriteStderr(std::string_view bytes) { WriteFd(STDERR_FILENO, bytes); }
bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

OutputStream::~OutputStream() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

FileFault OutputStream::Open(const std::string& path) {
  buffer_.reserve(kBufferBytes);
  if (path == "-") {
    toStdout_ = true;
    return FileFault::None;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A pipe or a device (/dev/null, /dev/stdout) is written as it is; nothing to replace.
    if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) return FileFault::NotRegularFile;
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return WriteFaultOf(errno);
    direct_ = true;
    return FileFault::None;
  }
  target_ = path;
  // Unnamed until complete where the file system allows, so that a run killed meanwhile leaves
  // nothing behind; else a hidden name beside the target.
  fd_ = open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return FileFault::None;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return WriteFaultOf(errno);
  std::string name = HiddenName(path);
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return WriteFaultOf(errno);
  temporary_ = name;
  return FileFault::None;
}

void OutputStream::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferBytes) Flush();
}

FileFault OutputStream::Flush() {
  std::string_view rest = buffer_;
  const int fd = toStdout_ ? STDOUT_FILENO : fd_;
  while (!rest.empty() && fault_ == FileFault::None) {
    const ssize_t n = write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fault_ = n < 0 ? WriteFaultOf(errno) : FileFault::WriteFailed;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  buffer_.clear();
  return fault_;
}

FileFault OutputStream::Commit() {
  if (Flush() != FileFault::None || toStdout_) return fault_;
  if (fd_ < 0) return FileFault::WriteFailed;
  if (direct_) {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0 ? FileFault::None : fault_ = WriteFaultOf(errno);
  }
  // A new file gets the permissions any new file of the user gets.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd_, 0666 & ~mask) != 0 || fsync(fd_) != 0) return fault_ = WriteFaultOf(errno);
  if (temporary_.empty() && !LinkUnnamed(fd_, target_, temporary_)) {
    temporary_.clear();
    return fault_ = WriteFaultOf(errno);
  }
  if (close(fd_) != 0) {
    fd_ = -1;
    return fault_ = WriteFaultOf(errno);
  }
  fd_ = -1;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return fault_ = FileFault::RenameFailed;
  temporary_.clear();
  const int dirFd = open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return FileFault::None;
}

std::string ShorterDirectoryPath(const std::string& directory) {
  std::error_code error;
  const std::filesystem::path relative =
      std::filesystem::relative(std::filesystem::path(directory), error);
  if (error || relative.empty()) return directory;
  const std::string shorter = relative.string();
  return shorter.size() < directory.size() ? shorter : directory;
}

}  // namespace platform
