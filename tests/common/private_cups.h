// A print service of the tests' own: cupsd started in a temporary folder with its own
// configuration and socket (CUPS_SERVER points the clients at it), queues added with lpadmin, a
// raw queue whose device is a listener on a loopback port that keeps each job's bytes apart, and
// fake `lp`/`lpstat` commands put first on PATH where the real service cannot be made to hang.
// Waits poll with a timeout.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testcups {

using namespace std::chrono_literals;

// Runs a command without a shell, its output discarded; the exit status (-1: not run).
inline int Command(const std::vector<std::string>& args, std::string* out = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string text;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) *out = std::move(text);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// An administration command (lpadmin, cupsdisable, ...): a service that has just started may
// turn the first one away, so it is asked again for a while.
inline bool Admin(const std::vector<std::string>& args) {
  return WaitUntil([&] { return Command(args) == 0; }, 10s);
}

// Accepts the print service's connections and keeps the bytes of each apart: one per job.
class Listener {
 public:
  bool Start() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 4) != 0) return false;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Loop(); });
    return true;
  }
  ~Listener() {
    stop_ = true;
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  std::string Uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }
  // Every byte so far, the jobs one after the other.
  std::string Received() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const std::string& job : jobs_) all += job;
    return all;
  }
  // The jobs whose connection has closed.
  std::vector<std::string> Jobs() {
    std::lock_guard lock(mutex_);
    return {jobs_.begin(), jobs_.begin() + static_cast<std::ptrdiff_t>(closed_)};
  }
  // Waits until `size` bytes have arrived, or 20 s passed.
  std::string WaitFor(std::size_t size) {
    WaitUntil([&] { return Received().size() >= size; });
    return Received();
  }
  std::vector<std::string> WaitForJobs(std::size_t count) {
    WaitUntil([&] { return Jobs().size() >= count; });
    return Jobs();
  }

 private:
  void Loop() {
    while (!stop_) {
      const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back();
      }
      char buf[4096];
      ssize_t n = 0;
      while ((n = read(c, buf, sizeof buf)) > 0) {
        std::lock_guard lock(mutex_);
        jobs_.back().append(buf, static_cast<std::size_t>(n));
      }
      close(c);
      std::lock_guard lock(mutex_);
      ++closed_;
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> jobs_;
  std::size_t closed_ = 0;
};

// cupsd on a socket in a temporary folder. Start() sets CUPS_SERVER; the destructor stops it.
class PrivateCups {
 public:
  bool Start() {
    signal(SIGPIPE, SIG_IGN);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    char tmpl[] = "/tmp/vomber-cups-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    dir_ = tmpl;
    namespace fs = std::filesystem;
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir_, open);
    for (const char* sub : {"spool", "tmp", "cache", "state", "ppd", "out"}) fs::create_directory(dir_ + "/" + sub);
    // The filters run as the service's own user: they write their temporary files and the
    // file: queues' output here.
    fs::permissions(dir_ + "/tmp", fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(dir_ + "/out", fs::perms::all);
    std::ofstream(dir_ + "/cupsd.conf") << "Listen " << dir_ << "/cups.sock\nLogLevel warn\nWebInterface No\n"
                                        << "Browsing Off\nDefaultAuthType None\n"
                                        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(dir_ + "/cups-files.conf")
        << "ServerRoot " << dir_ << "\nRequestRoot " << dir_ << "/spool\nTempDir " << dir_ << "/tmp\n"
        << "CacheDir " << dir_ << "/cache\nStateDir " << dir_ << "/state\nErrorLog " << dir_ << "/error_log\n"
        << "AccessLog " << dir_ << "/access_log\nPageLog " << dir_ << "/page_log\nPrintcap " << dir_
        << "/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n";
    const std::string conf = dir_ + "/cupsd.conf";
    const std::string files = dir_ + "/cups-files.conf";
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "cupsd", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = 0;
      return false;
    }
    setenv("CUPS_SERVER", Socket().c_str(), 1);
    running_ = WaitUntil([] { return Command({"lpstat", "-r"}) == 0; }, 10s);
    return running_;
  }

  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("CUPS_SERVER");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  bool Running() const { return running_; }
  std::string Socket() const { return dir_ + "/cups.sock"; }
  const std::string& Dir() const { return dir_; }
  pid_t Pid() const { return pid_; }

  // A queue that takes the bytes as they are, made the default destination.
  bool AddRawQueue(const std::string& name, const std::string& uri) {
    return Admin({"lpadmin", "-p", name, "-E", "-v", uri}) && Admin({"lpadmin", "-d", name});
  }
  // A PDF printer writing each job to out/<name>.pdf, on `media` paper, made the default.
  bool AddPdfQueue(const std::string& name, const std::string& media) {
    const std::string ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    if (!std::filesystem::exists(ppd)) return false;
    return Admin({"lpadmin", "-p", name, "-E", "-v", "file://" + PdfOf(name), "-P", ppd, "-o", "media=" + media}) &&
           Admin({"lpadmin", "-d", name});
  }
  std::string PdfOf(const std::string& name) const { return dir_ + "/out/" + name + ".pdf"; }
  // True once no job is left in the queue.
  bool WaitIdle(const std::string& name) {
    return WaitUntil([&] {
      std::string out;
      return Command({"lpstat", "-o", name}, &out) == 0 && out.empty();
    });
  }

 private:
  std::string dir_;
  pid_t pid_ = 0;
  bool running_ = false;
};

// A folder put first on PATH (for this process and its children) holding fake print commands.
class FakeCommands {
 public:
  FakeCommands() {
    char tmpl[] = "/tmp/vomber-fakebin-XXXXXX";
    if (mkdtemp(tmpl)) dir_ = tmpl;
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
  }
  ~FakeCommands() {
    setenv("PATH", oldPath_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A command that runs this shell script.
  void Add(const std::string& name, const std::string& script) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  const std::string& Dir() const { return dir_; }
  std::string Path() const { return dir_ + ":" + oldPath_; }

 private:
  std::string dir_;
  std::string oldPath_;
};

}  // namespace testcups
