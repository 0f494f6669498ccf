// The fixture of the file tests: a fresh directory under /tmp (removed afterwards, with any
// tmpfs mounted in it), small file helpers and a way to run a process and get its exit status.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace files_test {

namespace fs = std::filesystem;

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline unsigned Mode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The old form of a Linux path: backslashes between the components.
inline std::string OldPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

inline std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

// Runs a program (without a shell) and gives its exit code, or 128 + the signal that ended it.
inline int RunProcess(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    // LeakSanitizer cannot run under a tracer.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vomber-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    chmod(dir.c_str(), 0755);  // other users may look in (the permission tests run as one)
  }

  void TearDown() override {
    for (const std::string& mount : mounts) umount2(mount.c_str(), MNT_DETACH);
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ignored))
      if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
    fs::remove(dir + ".trace", ignored);
  }

  // A small tmpfs at dir/name; false when mounting is not permitted here.
  bool MountTmpfs(const std::string& name, const std::string& options) {
    const std::string point = dir + "/" + name;
    fs::create_directory(point);
    if (mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts.push_back(point);
    return true;
  }

  std::string dir;
  std::vector<std::string> mounts;
};

}  // namespace files_test
