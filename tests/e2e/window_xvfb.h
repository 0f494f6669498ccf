// Drives the desktop window in a private virtual X server (Xvfb): the server on a free display,
// child processes by pid, X tools (xdotool, xwininfo, xprop, import) without a shell, screenshots
// as RGB images, the close request a window manager sends, and waits that poll with a timeout.
// Include it last: Xlib's macros (None, Bool, Status) would clash with names in later headers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

extern char** environ;

namespace winx {

using namespace std::chrono_literals;

// A child process started without a shell; killed (SIGTERM, then SIGKILL) when dropped.
class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { Stop(); }

  // stdout to `out` (when >= 0), stderr to /dev/null, `extraFd` (when >= 0) as fd 3.
  bool Start(const std::vector<std::string>& argv, int out = -1, int extraFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return pid_ > 0;
  }

  // As the desktop starts a program: a session of its own, no terminal (standard input and
  // output on /dev/null), in `dir`.
  bool StartDetached(const std::vector<std::string>& argv, const std::string& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return pid_ > 0;
  }

  pid_t Pid() const { return pid_; }

  // The exit status (128 + signal when killed), or nothing if it still runs after `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
      int status = 0;
      const pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      if (r < 0 || std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(10ms);
    }
    return status_;
  }

  void Stop() {
    if (pid_ <= 0 || status_) return;
    kill(pid_, SIGTERM);
    if (!Wait(3000ms)) {
      kill(pid_, SIGKILL);
      Wait(3000ms);
    }
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs argv to its end; its exit status, and what it wrote on stdout. A tool that hangs (import
// waiting on a window that went away) is stopped after `limit` and counts as failed.
inline int Run(const std::vector<std::string>& argv, std::string* out = nullptr,
               std::chrono::milliseconds limit = 30000ms) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  Process p;
  const bool started = p.Start(argv, fds[1]);
  close(fds[1]);
  std::string text;
  char buf[65536];
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd fd{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
      close(fds[0]);
      return -1;  // p stops the tool as it goes
    }
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (!started) return -1;
  const auto status = p.Wait(limit);
  if (out) *out = std::move(text);
  return status.value_or(-1);
}

// Polls `done` until it holds or `timeout` passes.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20000ms) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A private Xvfb on a display number it picks itself; this process's DISPLAY points at it, so
// that every child started afterwards uses it.
class XServer {
 public:
  // Empty when the server runs, else why it could not be started. `screen` as Xvfb takes it.
  std::string Start(const std::string& screen = "1600x1200x24") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "no pipe";
    const bool started = server_.Start({"Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                        "-nolisten", "tcp", "-noreset"},
                                       -1, fds[1]);
    close(fds[1]);
    if (!started) {
      close(fds[0]);
      return "Xvfb is not installed";
    }
    std::string number;
    pollfd fd{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&fd, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return "Xvfb did not report a display";
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return {};
  }
  const std::string& Display() const { return display_; }
  pid_t Pid() const { return server_.Pid(); }
  void Stop() { server_.Stop(); }  // the display goes away under its clients

 private:
  Process server_;
  std::string display_;
};

inline std::string Query(const std::vector<std::string>& argv) {
  std::string out;
  Run(argv, &out);
  return out;
}

inline bool Mapped(const std::string& id) {
  return Query({"xwininfo", "-id", id}).find("Map State: IsViewable") != std::string::npos;
}

// The id (in decimal, as xdotool writes it) of a mapped top-level window whose name starts with
// `prefix` (Latin-1 names only: xwininfo shows other titles as raw bytes), if there is one.
inline std::optional<std::string> FindWindow(const std::string& prefix) {
  std::istringstream tree(Query({"xwininfo", "-root", "-children"}));
  for (std::string line; std::getline(tree, line);) {
    const auto name = line.find(" \"" + prefix);
    if (name == std::string::npos) continue;
    const std::string id = std::to_string(std::stoul(line.substr(0, name), nullptr, 16));
    if (Mapped(id)) return id;
  }
  return {};
}

inline std::string FocusedWindow() {
  std::string focus = Query({"xdotool", "getwindowfocus"});
  while (!focus.empty() && focus.back() == '\n') focus.pop_back();
  return focus;
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

// The window's content as the X server has it, through ImageMagick's import as a binary PPM.
inline std::optional<Image> Screenshot(const std::string& id) {
  std::string ppm;
  if (Run({"import", "-window", id, "-depth", "8", "ppm:-"}, &ppm) != 0) return {};
  Image image;
  int maxValue = 0;
  int used = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue, &used) != 3 ||
      maxValue != 255 || image.width <= 0 || image.height <= 0) {
    return {};
  }
  const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 3;
  if (ppm.size() < static_cast<std::size_t>(used) + 1 + size) return {};
  image.rgb.assign(ppm.begin() + used + 1, ppm.begin() + used + 1 + static_cast<std::ptrdiff_t>(size));
  return image;
}

// What a window manager sends when the close button is pressed.
inline bool SendCloseRequest(const std::string& id) {
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(id, nullptr, 0);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
  XCloseDisplay(display);
  return sent;
}

}  // namespace winx
