// The one file writer: see writer.h. The content goes into an unnamed file in the target's
// folder (O_TMPFILE) that gets a name only when complete and synced; where the file system has
// no unnamed files, a hidden temporary beside the target, which the ending signals remove.
#include "platform/files/writer.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files/path_names.h"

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
    case EFBIG: return FileFault::TooLarge;
    case EISDIR: return FileFault::NotRegularFile;
    case EPIPE: return FileFault::PipeClosed;
    default: return FileFault::WriteFailed;
  }
}

namespace {

// ---- Temporaries the ending signals remove --------------------------------------------------

// A handler may run at any moment: a slot is filled before it is marked used, and the marks are
// lock-free atomics, so that the handler reads only whole names.
struct PendingSlot {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};
std::array<PendingSlot, 8> pending;
static_assert(std::atomic<bool>::is_always_lock_free);

int Register(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    PendingSlot& slot = pending[i];
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true);
    return static_cast<int>(i);
  }
  return -1;  // more writers at once than slots: that temporary is only removed by the writer
}

void Unregister(int& slot) {
  if (slot >= 0) pending[static_cast<std::size_t>(slot)].used.store(false);
  slot = -1;
}

// ---- Names ----------------------------------------------------------------------------------

// The file that gets the name: symlinks followed to their (possibly not yet existing) target.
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

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the target, unique to this process and moment.
std::string TemporaryName(const std::string& target) {
  static unsigned counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::array<char, 32> suffix{};
  std::snprintf(suffix.data(), suffix.size(), ".tmp%08x%04x%08x", static_cast<unsigned>(getpid()),
                ++counter & 0xFFFFu, static_cast<unsigned>(now.tv_nsec));
  // Short enough that the name stays within the file system's limit.
  return DirectoryOf(target) + "/." + BaseOf(target).substr(0, 100) + suffix.data();
}

bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }
// Linking through /proc is missing or not allowed here.
bool NoLinking(int error) { return error == ENOENT || error == EPERM || error == EOPNOTSUPP; }

// The file system has no hard links at all.
bool NoHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS; }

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

// The content of the unnamed file `from` into the named file `to`, synced.
FileFault CopyInto(int from, int to) {
  std::array<char, 1 << 16> chunk{};
  for (off_t at = 0;;) {
    const ssize_t n = pread(from, chunk.data(), chunk.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileFault::WriteFailed;
    if (n == 0) break;
    if (const FileFault fault = WriteAll(to, {chunk.data(), static_cast<std::size_t>(n)});
        fault != FileFault::None)
      return fault;
    at += n;
  }
  return fsync(to) == 0 ? FileFault::None : WriteFaultOf(errno);
}

// The new name must reach the disk too; the file is in place already when this fails.
FileFault SyncDirectory(const std::string& directory) {
  const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return FileFault::NotSynced;
  const bool synced = fsync(dirFd) == 0;
  close(dirFd);
  return synced ? FileFault::None : FileFault::NotSynced;
}

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

// ---- The writer -------------------------------------------------------------------------------

FileWriter::~FileWriter() { Abandon(); }

FileFault FileWriter::Fail(FileFault fault) {
  if (fault_ == FileFault::None) fault_ = fault;
  return fault_;
}

FileFault FileWriter::Open(const std::string& path, Name name) {
  Abandon();
  open_ = true;
  fault_ = FileFault::None;
  name_ = name;
  buffer_.reserve(kBufferBytes);
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    direct_ = true;
    return FileFault::None;
  }
  // A new file never goes through a link: a dangling one is a name taken.
  target_ = name == Name::NewOnly ? path : FollowLinks(path);
  const std::string directory = DirectoryOf(target_);
  struct stat dirStat {};
  if (stat(directory.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode))
    return Fail(FileFault::DirectoryMissing);
  struct stat old {};
  // A file that cannot be looked at is not taken for a missing one.
  const int looked = name == Name::NewOnly ? lstat(target_.c_str(), &old) : stat(target_.c_str(), &old);
  if (looked != 0 && errno != ENOENT) return Fail(WriteFaultOf(errno));
  if (looked == 0 && name == Name::NewOnly) return Fail(FileFault::Exists);
  if (looked == 0) {
    if (S_ISFIFO(old.st_mode) || S_ISCHR(old.st_mode)) {
      // Non-blocking: a FIFO nobody reads is no file to write to, not a hang.
      fd_ = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) return Fail(errno == ENXIO ? FileFault::NotRegularFile : WriteFaultOf(errno));
      fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      direct_ = closeDirect_ = true;
      return FileFault::None;
    }
    if (!S_ISREG(old.st_mode)) return Fail(FileFault::NotRegularFile);
    // A file the user may not write stays protected, although the folder would allow replacing.
    if (access(target_.c_str(), W_OK) != 0) return Fail(WriteFaultOf(errno));
    haveOld_ = true;
    oldMode_ = old.st_mode & 07777;
    oldUid_ = old.st_uid;
    oldGid_ = old.st_gid;
  }
  fd_ = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd_ >= 0) return FileFault::None;
  if (!NoUnnamedFiles(errno)) return Fail(WriteFaultOf(errno));
  temporary_ = TemporaryName(target_);
  slot_ = Register(temporary_);
  fd_ = open(temporary_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const int error = errno;
    Unregister(slot_);
    temporary_.clear();
    return Fail(WriteFaultOf(error));
  }
  return FileFault::None;
}

void FileWriter::Write(std::string_view bytes) {
  if (fault_ != FileFault::None || fd_ < 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferBytes) Flush();
}

FileFault FileWriter::Flush() {
  if (fault_ == FileFault::None && fd_ >= 0) Fail(WriteAll(fd_, buffer_));
  buffer_.clear();
  return fault_;
}

FileFault FileWriter::Fault(bool flush) {
  if (flush) Flush();
  return fault_;
}

FileFault FileWriter::Commit() {
  if (!open_ || fd_ < 0) {
    const FileFault fault = open_ ? fault_ : FileFault::WriteFailed;
    Abandon();
    return fault == FileFault::None ? FileFault::WriteFailed : fault;
  }
  if (Flush() != FileFault::None) {
    const FileFault fault = fault_;
    Abandon();
    return fault;
  }
  if (direct_) {
    const int fd = fd_;
    fd_ = -1;
    open_ = false;
    if (closeDirect_ && close(fd) != 0) return fault_ = WriteFaultOf(errno);
    return FileFault::None;
  }
  if (haveOld_) {
    // The owner where we may (as root); otherwise the file becomes ours, as any new one. Before
    // the mode, since a change of owner clears the set-id bits.
    if (fchown(fd_, oldUid_, oldGid_) != 0) {
      // Not permitted to give the file away: it stays ours.
    }
    if (fchmod(fd_, oldMode_) != 0) Fail(WriteFaultOf(errno));
  }
  if (fault_ == FileFault::None && fsync(fd_) != 0) Fail(WriteFaultOf(errno));
  if (fault_ == FileFault::None && temporary_.empty()) {
    // The unnamed file gets its name: the final one for a new file (linking never replaces),
    // a hidden one beside it to be renamed over the old file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const std::string name = name_ == Name::NewOnly ? target_ : TemporaryName(target_);
    if (name_ == Name::Replace) slot_ = Register(name);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      if (name_ == Name::NewOnly) {
        close(fd_);
        fd_ = -1;
        open_ = false;
        return SyncDirectory(DirectoryOf(target_));
      }
      temporary_ = name;
    } else if (errno == EEXIST && name_ == Name::NewOnly) {
      Fail(FileFault::Exists);
    } else if (NoLinking(errno)) {
      // Copied into a named temporary instead.
      Unregister(slot_);
      temporary_ = TemporaryName(target_);
      slot_ = Register(temporary_);
      const int named = open(temporary_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (named < 0) {
        Fail(WriteFaultOf(errno));
        Unregister(slot_);
        temporary_.clear();
      } else {
        if (haveOld_ && fchmod(named, oldMode_) != 0) Fail(WriteFaultOf(errno));
        if (fault_ == FileFault::None) Fail(CopyInto(fd_, named));
        if (close(named) != 0) Fail(WriteFaultOf(errno));
      }
    } else {
      Fail(WriteFaultOf(errno));
      Unregister(slot_);
    }
  }
  if (close(fd_) != 0) Fail(WriteFaultOf(errno));
  fd_ = -1;
  if (fault_ != FileFault::None) {
    const FileFault fault = fault_;
    Abandon();
    return fault;
  }
  return CommitNamed();
}

// The complete, synced temporary takes the final name.
FileFault FileWriter::CommitNamed() {
  int moved = 0;
  if (name_ == Name::NewOnly) {
#ifdef RENAME_NOREPLACE
    moved = renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
#else
    moved = -1;  // a C library without the call (the browser's)
    errno = ENOSYS;
#endif
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // No such rename here: linking never replaces either.
      moved = link(temporary_.c_str(), target_.c_str());
      if (moved == 0) unlink(temporary_.c_str());
      if (moved != 0 && NoHardLinks(errno)) {
        // Nor hard links (FAT; the browser's, which says EMLINK): the name is checked, then
        // taken by a plain rename. Only a writer racing for the same name in between could be
        // replaced, and the browser has one.
        struct stat taken {};
        if (lstat(target_.c_str(), &taken) == 0) {
          errno = EEXIST;
        } else {
          moved = rename(temporary_.c_str(), target_.c_str());
        }
      }
    }
  } else {
    moved = rename(temporary_.c_str(), target_.c_str());
  }
  if (moved != 0) {
    const int error = errno;
    const FileFault fault = error == EEXIST ? FileFault::Exists : WriteFaultOf(error);
    Fail(fault == FileFault::WriteFailed ? FileFault::RenameFailed : fault);
    const FileFault kept = fault_;
    Abandon();
    return kept;
  }
  Unregister(slot_);
  temporary_.clear();
  open_ = false;
  return SyncDirectory(DirectoryOf(target_));
}

void FileWriter::Abandon() {
  if (fd_ >= 0 && (!direct_ || closeDirect_)) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  Unregister(slot_);
  direct_ = closeDirect_ = haveOld_ = false;
  buffer_.clear();
  open_ = false;
}

FileFault WriteWholeFile(const std::string& path, std::string_view bytes) {
  FileWriter writer;
  if (const FileFault fault = writer.Open(path); fault != FileFault::None) return fault;
  writer.Write(bytes);
  return writer.Commit();
}

FileFault WriteNewFile(const std::string& path, std::string_view bytes) {
  FileWriter writer;
  if (const FileFault fault = writer.Open(path, FileWriter::Name::NewOnly);
      fault != FileFault::None)
    return fault;
  writer.Write(bytes);
  return writer.Commit();
}

FileFault SaveWholeFile(std::string_view oldPath, std::string_view bytes) {
  return WriteWholeFile(ResolvePath(oldPath), bytes);
}

FileFault SaveNewFile(std::string_view oldPath, std::string_view bytes) {
  return WriteNewFile(ResolvePath(oldPath), bytes);
}

void RemoveUnfinishedFilesAsyncSafe() {
  for (PendingSlot& slot : pending)
    if (slot.used.load()) unlink(slot.path);
}

// ---- The same file ------------------------------------------------------------------------------

namespace {

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // in the folder of that identity; empty for an existing file
  std::string spelled;  // neither the file nor its folder could be looked at
};

Identity IdentityOf(const std::string& path) {
  const std::string target = FollowLinks(path);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) return {st.st_dev, st.st_ino, {}, {}};
  if (stat(DirectoryOf(target).c_str(), &st) == 0) return {st.st_dev, st.st_ino, BaseOf(target), {}};
  return {0, 0, {}, target};
}

}  // namespace

FileFault WritableFault(const std::string& path) {
  if (path == "-") return FileFault::None;
  const std::string target = FollowLinks(path);
  struct stat dir {};
  if (stat(DirectoryOf(target).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return FileFault::DirectoryMissing;
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) {
    if (S_ISFIFO(old.st_mode) || S_ISCHR(old.st_mode)) return FileFault::None;
    if (!S_ISREG(old.st_mode)) return FileFault::NotRegularFile;
    if (access(target.c_str(), W_OK) != 0) return WriteFaultOf(errno);
  } else if (errno != ENOENT) {
    return WriteFaultOf(errno);
  }
  // The new file is made in the folder, even where an old one is replaced.
  if (access(DirectoryOf(target).c_str(), W_OK | X_OK) != 0) return WriteFaultOf(errno);
  return FileFault::None;
}

bool SameFile(const std::string& a, const std::string& b) {
  const Identity x = IdentityOf(a), y = IdentityOf(b);
  if (!x.spelled.empty() || !y.spelled.empty()) return x.spelled == y.spelled;
  return x.device == y.device && x.inode == y.inode && x.name == y.name;
}

}  // namespace platform
