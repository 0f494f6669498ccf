// The per-user data folder: the XDG data home, the executable's folder, and a folder seeded
// with copies of the shipped files. A copy is made under a temporary name and linked into
// place, so that a file the user has (or makes meanwhile) is never replaced or half written.
#include "platform/data_home.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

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

namespace {

// Writes bytes as folder/name unless that name exists: a temporary file, then link(2), which
// fails rather than replace anything.
void CopyIfAbsent(const fs::path& folder, const std::string& name, const std::string& bytes) {
  const fs::path target = folder / name;
  if (access(target.c_str(), F_OK) == 0 || errno != ENOENT) return;
  std::string temp = (folder / ".seed-XXXXXX").string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) return;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = fchmod(fd, 0644) == 0 && fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok) link(temp.c_str(), target.c_str());  // EEXIST: the user's file stays
  unlink(temp.c_str());
}

}  // namespace

bool MakeSeededFolder(const std::string& folder, const std::string& seeds, std::string& error) {
  // Seeded once: a folder the user already has keeps exactly what they left in it.
  if (IsDirectory(folder)) return true;
  std::error_code made;
  fs::create_directories(folder, made);
  if (made || !IsDirectory(folder)) {
    error = made ? made.message() : "not a directory";
    return false;
  }
  std::error_code listing;
  for (const auto& entry : fs::directory_iterator(seeds, listing)) {
    std::error_code kind;
    if (!entry.is_regular_file(kind)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) continue;
    CopyIfAbsent(folder, entry.path().filename().string(), bytes);
  }
  return true;
}

bool ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

}  // namespace platform
