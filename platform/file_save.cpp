// Saves on Linux: a file replaced atomically or left alone, a new file that never replaces one,
// and the directory's entry synced; every failure named with its cause.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/files.h"
#include "platform/path_names.h"

namespace platform {

FileFault WriteFaultOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return FileFault::DirectoryMissing;
    case EACCES:
    case EPERM: return FileFault::NoPermission;
    case EROFS: return FileFault::ReadOnly;
    case ENOSPC:
    case EDQUOT: return FileFault::DiskFull;
    case EISDIR: return FileFault::NotRegularFile;
    default: return FileFault::WriteFailed;
  }
}

namespace {

// The file a save must replace: symlinks followed to their (possibly not yet existing) target.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(4096, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  return path;
}

// A hidden name beside the target, unique to this process and moment, always of one length.
std::string TemporaryName(const std::string& target) {
  static unsigned counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::size_t slash = target.rfind('/');
  // Short enough that the name stays within the file system's limit.
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1, 100);
  std::array<char, 32> suffix{};
  std::snprintf(suffix.data(), suffix.size(), ".tmp%08x%04x%08x", static_cast<unsigned>(getpid()),
                ++counter & 0xFFFFu, static_cast<unsigned>(now.tv_nsec));
  return DirectoryOf(target) + "/." + base + suffix.data();
}

FileFault WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WriteFaultOf(errno);
    if (n == 0) return FileFault::WriteFailed;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return FileFault::None;
}

// Content, permissions and owner of the new file, flushed to the disk before it gets a name.
FileFault FillTemporary(int fd, std::string_view bytes, const struct stat* old) {
  if (const FileFault fault = WriteAll(fd, bytes); fault != FileFault::None) return fault;
  if (old != nullptr) {
    // The owner where we may (as root); otherwise the file becomes ours, as any new one. Before
    // the mode, since a change of owner clears the set-id bits.
    if (fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Not permitted to give the file away: it stays ours.
    }
    if (fchmod(fd, old->st_mode & 07777) != 0) return WriteFaultOf(errno);
  }
  if (fsync(fd) != 0) return WriteFaultOf(errno);
  return FileFault::None;
}

// A named temporary file holding the new content. An unnamed one (O_TMPFILE) is filled first and
// linked only when complete, so that a save killed while writing leaves nothing behind.
FileFault MakeTemporary(const std::string& target, std::string_view bytes, const struct stat* old,
                        std::string& temporary) {
  const std::string directory = DirectoryOf(target);
  int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    FileFault fault = FillTemporary(fd, bytes, old);
    if (fault == FileFault::None) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      temporary = TemporaryName(target);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        close(fd);
        return FileFault::None;
      }
    }
    close(fd);
    if (fault != FileFault::None) return fault;
    // No /proc or no linking here: the named way below.
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return WriteFaultOf(errno);
  }
  temporary = TemporaryName(target);
  fd = open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return WriteFaultOf(errno);
  FileFault fault = FillTemporary(fd, bytes, old);
  if (close(fd) != 0 && fault == FileFault::None) fault = WriteFaultOf(errno);
  if (fault != FileFault::None) unlink(temporary.c_str());
  return fault;
}

}  // namespace

FileFault SaveWholeFile(std::string_view oldPath, std::string_view bytes) {
  return SaveWholeFileAt(ResolvePath(oldPath), bytes);
}

namespace {

// The new name must reach the disk too. The file is already in place when this fails: saved,
// but perhaps not yet safe on the disk.
FileFault SyncDirectory(const std::string& directory) {
  const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return FileFault::NotSynced;
  const bool synced = fsync(dirFd) == 0;
  close(dirFd);
  return synced ? FileFault::None : FileFault::NotSynced;
}

}  // namespace

FileFault SaveWholeFileAt(const std::string& path, std::string_view bytes) {
  const std::string target = FollowLinks(path);
  const std::string directory = DirectoryOf(target);
  struct stat dirStat {};
  if (stat(directory.c_str(), &dirStat) != 0) return FileFault::DirectoryMissing;
  if (!S_ISDIR(dirStat.st_mode)) return FileFault::DirectoryMissing;

  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return FileFault::NotRegularFile;
  // A file the user may not write stays protected, although the directory would allow replacing.
  if (exists && access(target.c_str(), W_OK) != 0) return WriteFaultOf(errno);

  std::string temporary;
  if (const FileFault fault = MakeTemporary(target, bytes, exists ? &old : nullptr, temporary);
      fault != FileFault::None)
    return fault;
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    const FileFault fault = WriteFaultOf(error);
    return fault == FileFault::WriteFailed ? FileFault::RenameFailed : fault;
  }
  return SyncDirectory(directory);
}

FileFault SaveNewFile(std::string_view oldPath, std::string_view bytes) {
  const std::string target = ResolvePath(oldPath);
  const std::string directory = DirectoryOf(target);
  struct stat dirStat {};
  if (stat(directory.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode)) return FileFault::DirectoryMissing;
  struct stat old {};
  if (lstat(target.c_str(), &old) == 0) return FileFault::Exists;

  int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    const FileFault fault = FillTemporary(fd, bytes, nullptr);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // Linking fails where the name was taken meanwhile, so nothing is ever replaced.
    const int linked = fault == FileFault::None
                           ? linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW)
                           : -1;
    const int error = errno;
    close(fd);
    if (fault != FileFault::None) return fault;
    if (linked == 0) return SyncDirectory(directory);
    if (error == EEXIST) return FileFault::Exists;
    if (error != ENOENT && error != EPERM && error != EOPNOTSUPP) return WriteFaultOf(error);
    // No /proc or no linking here: the exclusive creation below.
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return WriteFaultOf(errno);
  }
  fd = open(target.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? FileFault::Exists : WriteFaultOf(errno);
  FileFault fault = FillTemporary(fd, bytes, nullptr);
  if (close(fd) != 0 && fault == FileFault::None) fault = WriteFaultOf(errno);
  if (fault != FileFault::None) {
    unlink(target.c_str());
    return fault;
  }
  return SyncDirectory(directory);
}

}  // namespace platform
