// Data files on Linux: old-style paths resolved (backslashes, code page 865, names that differ
// only in case), whole files read without ever blocking on a device, and directory lists in a
// stable order, and the texts of the faults. The writing is in writer.cpp.
#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

#include "platform/cp865.h"
#include "platform/files/path_names.h"

namespace platform {

namespace {

// ---- Names ------------------------------------------------------------------------------------

// Upper case to lower case in code page 865: ASCII and the letters that have both cases.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  switch (c) {
    case 0x80: return 0x87;  // C cedilla
    case 0x8E: return 0x84;  // A diaeresis
    case 0x8F: return 0x86;  // A ring
    case 0x90: return 0x82;  // E acute
    case 0x92: return 0x91;  // AE
    case 0x99: return 0x94;  // O diaeresis
    case 0x9A: return 0x81;  // U diaeresis
    case 0x9D: return 0x9B;  // O slash
    case 0xA5: return 0xA4;  // N tilde
    default: return c;
  }
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Order by name ignoring case; names equal but for case by their bytes, so the order is stable.
bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return FoldCase(static_cast<unsigned char>(c)); };
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return fold(x) < fold(y); });
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) { return fold(x) < fold(y); });
  if (less != greater) return less;
  return a < b;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `directory` whose name equals `cp865Name` ignoring case; the first by byte order
// when several do. Only names that convert to code page 865 and back unchanged can match.
std::string FindIgnoringCase(const std::string& directory, std::string_view cp865Name) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    const std::string asCp865 = Utf8ToCp865(name);
    if (!EqualIgnoringCase(asCp865, cp865Name) || Cp865ToUtf8(asCp865) != name) continue;
    if (best.empty() || name < best) best = name;
  }
  closedir(dir);
  return best;
}

}  // namespace

std::string ResolvePath(std::string_view oldPath) {
  std::string resolved;
  std::size_t start = 0;
  for (;;) {
    // The old system took '/' as a separator as well as the backslash.
    std::size_t end = oldPath.find_first_of("\\/", start);
    const bool last = end == std::string_view::npos;
    if (last) end = oldPath.size();
    const std::string_view component = oldPath.substr(start, end - start);
    const std::string exact = Cp865ToUtf8(component);
    const std::string parent = resolved;
    if (component.empty() || component == "." || component == ".." ||
        Exists(parent + exact)) {
      resolved += exact;
    } else {
      const std::string found = FindIgnoringCase(parent.empty() ? "." : parent, component);
      resolved += found.empty() ? exact : found;
    }
    if (last) break;
    resolved += '/';
    start = end + 1;
  }
  return resolved;
}

// ---- Reading ----------------------------------------------------------------------------------

namespace {

FileFault OpenFault(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return FileFault::NotFound;
    case EACCES:
    case EPERM: return FileFault::NoPermission;
    case ENXIO:
    case ENODEV:
    case EISDIR: return FileFault::NotRegularFile;
    default: return FileFault::ReadFailed;
  }
}

}  // namespace

namespace {

// A file read twice looks alike when neither its size nor its change time moved in between.
bool SameLook(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Reads from the start to the end, never beyond the cap.
FileFault ReadToEnd(int fd, std::size_t expected, std::size_t maxBytes, std::string& bytes) {
  if (lseek(fd, 0, SEEK_SET) != 0) return FileFault::ReadFailed;
  // The size may change under us: read to the end, but never beyond the cap.
  bytes.resize(std::min(maxBytes, expected) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > maxBytes) return FileFault::TooLarge;
      bytes.resize(std::min(maxBytes + 1, used * 2 + 1));
    }
    const ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileFault::ReadFailed;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return FileFault::None;
}

constexpr int kReadAttempts = 4;
std::function<void(int)> betweenLooks;

}  // namespace

void SetBetweenLooksHook(std::function<void(int attempt)> hook) { betweenLooks = std::move(hook); }

FileContents ReadWholeFile(std::string_view oldPath, std::size_t maxBytes) {
  return ReadWholeFileAt(ResolvePath(oldPath), maxBytes);
}

FileContents ReadWholeFileAt(const std::string& path, std::size_t maxBytes) {
  FileContents result;
  // Non-blocking so that a FIFO or a device is refused instead of waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.fault = OpenFault(errno);
    return result;
  }
  struct stat before {};
  if (fstat(fd, &before) != 0) {
    result.fault = FileFault::ReadFailed;
  } else if (!S_ISREG(before.st_mode)) {
    result.fault = FileFault::NotRegularFile;
  } else {
    // Another program rewriting the file while we read would leave us a torn mixture of its old
    // and new content: when the file looks different after the read, it is read again.
    result.fault = FileFault::ChangedWhileRead;
    for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
      if (static_cast<std::uintmax_t>(before.st_size) > maxBytes) {
        result.fault = FileFault::TooLarge;
        break;
      }
      const FileFault fault =
          ReadToEnd(fd, static_cast<std::size_t>(before.st_size), maxBytes, result.bytes);
      if (fault != FileFault::None) {
        result.fault = fault;
        break;
      }
      if (betweenLooks) betweenLooks(attempt);
      struct stat after {};
      if (fstat(fd, &after) != 0) {
        result.fault = FileFault::ReadFailed;
        break;
      }
      if (SameLook(before, after)) {
        result.fault = FileFault::None;
        break;
      }
      before = after;
    }
  }
  if (result.fault != FileFault::None) result.bytes.clear();
  close(fd);
  return result;
}

// ---- Fault texts ------------------------------------------------------------------------------

// Short enough that a whole line fits a window row with a 15-character name. Code page 865:
// \x91 is "ae", \x9B "o slash", \x86 "a ring".
std::string_view FileFaultText(FileFault fault) {
  switch (fault) {
    case FileFault::None: return "ukendt fejl";
    case FileFault::NotFound: return "filen findes ikke";
    case FileFault::NotRegularFile: return "ikke en almindelig fil";
    case FileFault::NoPermission: return "ingen adgang";
    case FileFault::TooLarge: return "filen er for stor";
    case FileFault::ReadFailed: return "l\x91sefejl";
    case FileFault::ChangedWhileRead: return "filen blev \x91ndret undervejs";
    case FileFault::DirectoryMissing: return "biblioteket findes ikke";
    case FileFault::ReadOnly: return "disken er skrivebeskyttet";
    case FileFault::DiskFull: return "disken er fuld";
    case FileFault::WriteFailed: return "skrivefejl";
    case FileFault::RenameFailed: return "filen kan ikke erstattes";
    case FileFault::Exists: return "filen findes allerede";
    case FileFault::NotSynced: return "gemt, men m\x86ske ikke sikret p\x86 disk endnu";
    case FileFault::PipeClosed: return "modtageren lukkede undervejs";
  }
  return "ukendt fejl";
}

// ---- Listing ----------------------------------------------------------------------------------

std::vector<std::string> ListDirectory(std::string_view oldDirectoryPrefix) {
  const std::string path = ResolvePath(oldDirectoryPrefix);
  std::vector<std::string> names;
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(Utf8ToCp865(name));
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  constexpr std::size_t kMaxName = 15;
  for (std::string& name : names)
    if (name.size() > kMaxName) name = name.substr(0, kMaxName - 1) + "~";
  names.insert(names.begin(), {".", ".."});
  return names;
}

}  // namespace platform
