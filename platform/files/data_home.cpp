// The per-user data folder: the XDG data home, the executable's folder, and a folder seeded
// with copies of the shipped files. Each copy is a new file of the one writer, so that a file the
// user has (or makes meanwhile) is never replaced or half written; a mark beside the folder
// while it is seeded lets a start ended halfway be finished by the next.
#include "platform/files/data_home.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/files/files.h"
#include "platform/files/writer.h"

namespace platform {

namespace fs = std::filesystem;

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

namespace {

// The value of a line NAME="..." of user-dirs.dirs, $HOME expanded; empty when it has none.
std::string UserDir(const std::string& file, std::string_view name, const std::string& home) {
  std::ifstream in(file);
  std::string found;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(name) || line.size() < name.size() + 3 || line[name.size()] != '=') continue;
    std::string value = line.substr(name.size() + 1);
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') found = value;
  }
  return found;
}

}  // namespace

std::string PicturesFolder() {
  const char* homeVariable = std::getenv("HOME");
  if (homeVariable == nullptr || homeVariable[0] != '/') return {};
  const std::string home = homeVariable;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string config = xdg != nullptr && xdg[0] == '/' ? std::string(xdg) : home + "/.config";
  std::string pictures = UserDir(config + "/user-dirs.dirs", "XDG_PICTURES_DIR", home);
  while (pictures.size() > 1 && pictures.back() == '/') pictures.pop_back();
  if (pictures.empty() || pictures == home) pictures = home + "/Pictures";
  return pictures;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::canonical(path, error);
  return error ? path : absolute.string();
}

bool InsideUserDataFolder(const std::string& path) {
  const std::string home = DataHome();
  if (home.empty()) return false;
  const std::string folder = AbsolutePath(home + "/vomber");
  const std::string at = AbsolutePath(path);
  return at == folder || at.starts_with(folder + "/");
}

std::string ExecutableFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path().string();
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

namespace {

// Beside the folder while it is being seeded: a start that finds it finishes the seeding.
std::string SeedingMark(const std::string& folder) {
  const std::size_t slash = folder.find_last_not_of('/');
  const std::string trimmed = folder.substr(0, slash == std::string::npos ? 0 : slash + 1);
  const std::size_t cut = trimmed.rfind('/');
  const std::string parent = cut == std::string::npos ? "." : trimmed.substr(0, cut);
  const std::string name = cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
  return parent + "/." + name + ".seeding";
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Every regular file of seeds that folder does not hold yet, as a new file (never replacing one
// the user made meanwhile); false when one could not be written.
bool CopyAbsent(const fs::path& folder, const std::string& seeds) {
  bool complete = true;
  std::error_code listing;
  for (const auto& entry : fs::directory_iterator(seeds, listing)) {
    std::error_code kind;
    if (!entry.is_regular_file(kind)) continue;
    const fs::path target = folder / entry.path().filename();
    if (Exists(target)) continue;
    const FileContents shipped = ReadWholeFileAt(entry.path().string(), std::size_t{64} << 20);
    if (shipped.fault != FileFault::None) {
      complete = false;
      continue;
    }
    const FileFault fault = WriteNewFile(target.string(), shipped.bytes);
    if (fault != FileFault::None && fault != FileFault::Exists && fault != FileFault::NotSynced)
      complete = false;
  }
  return complete && !listing;
}

}  // namespace

bool MakeSeededFolder(const std::string& folder, const std::string& seeds, std::string& error) {
  const std::string mark = SeedingMark(folder);
  // Seeded once: a folder the user already has keeps exactly what they left in it, unless a
  // start was ended while seeding it.
  if (IsDirectory(folder) && !Exists(mark)) return true;
  std::error_code made;
  fs::create_directories(fs::path(mark).parent_path(), made);
  // The mark goes first, so that a start ended at any point before the last copy leaves it.
  if (!made) WriteNewFile(mark, {});
  fs::create_directories(folder, made);
  if (made || !IsDirectory(folder)) {
    error = made ? made.message() : "not a directory";
    unlink(mark.c_str());
    return false;
  }
  // A copy that failed is tried again at the next start.
  if (CopyAbsent(folder, seeds)) unlink(mark.c_str());
  return true;
}

bool ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

}  // namespace platform
