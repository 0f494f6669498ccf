// Drives a built program in a real terminal: a detached tmux session of a given size on a private
// server, keys sent as a person types them, the pane captured (plain or with colours), waits that
// poll the screen with a timeout, the program's exit code, its pid for signals, and the terminal
// settings (stty -g) of the pane before the program started and after it ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

struct TmuxOptions {
  int columns = 80;
  int rows = 25;
  std::string term = "tmux-256color";  // TERM inside the pane; "vt100" for a terminal without colours
  bool keepDisplay = false;            // false: DISPLAY and WAYLAND_DISPLAY removed
  std::vector<std::pair<std::string, std::string>> env;  // more variables for the program
  std::string workdir = VOMBER_SOURCE_DIR;               // the programs find their data dirs here

  // Shorthands (designated initialisers leaving members out trip -Wmissing-field-initializers).
  static TmuxOptions Term(std::string term, int columns = 80, int rows = 25) {
    TmuxOptions o;
    o.term = std::move(term);
    o.columns = columns;
    o.rows = rows;
    return o;
  }
  TmuxOptions& Env(std::string name, std::string value) {
    env.emplace_back(std::move(name), std::move(value));
    return *this;
  }
};

// Runs argv without a shell; returns the exit status and, if wanted, what it wrote on stdout.
inline int RunCommand(const std::vector<std::string>& argv, std::string* out = nullptr) {
  int pipefd[2] = {-1, -1};
  if (pipe(pipefd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addclose(&actions, pipefd[1]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  std::string text;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(pipefd[0]);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  if (out) *out = std::move(text);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class TmuxSession {
 public:
  // Starts `argv` in a fresh detached session. Check Started() before using it.
  explicit TmuxSession(const std::vector<std::string>& argv, TmuxOptions options = {})
      : options_(std::move(options)) {
    char tmpl[] = "/tmp/vomber-e2e-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    socket_ = dir_ + "/tmux.sock";
    WriteFile(dir_ + "/tmux.conf",
              "set -g status off\nset -g history-limit 0\n"
              "set -g default-terminal " + options_.term + "\n");
    std::string program;
    for (const auto& a : argv) program += " " + ShellQuote(a);
    std::string env = "env";
    if (!options_.keepDisplay) env += " -u DISPLAY -u WAYLAND_DISPLAY";
    env += " TERM=" + ShellQuote(options_.term);
    // The user's own settings (a remembered tempo) stay out of the tests unless one sets them.
    env += " XDG_CONFIG_HOME=" + ShellQuote(dir_ + "/config");
    for (const auto& [k, v] : options_.env) env += " " + ShellQuote(k + "=" + v);
    // The inner shell writes its own pid and then becomes the program, so the pid is the program's.
    const std::string d = ShellQuote(dir_);
    WriteFile(dir_ + "/run.sh",
              "cd " + ShellQuote(options_.workdir) + " || exit 99\n"
              "stty -g > " + d + "/stty.before\n"
              "sh -c 'echo $$ > \"$0\"; exec \"$@\"' " + d + "/pid " + env + program + "\n"
              "echo $? > " + d + "/exit.tmp; mv " + d + "/exit.tmp " + d + "/exit\n"
              "stty -g > " + d + "/stty.after.tmp; mv " + d + "/stty.after.tmp " + d + "/stty.after\n"
              // The pane stays alive, so that what the program left stays where it was (a dead
              // pane scrolls by a line); kill-server ends it.
              "exec sleep 86400\n");
    started_ = Tmux({"-f", dir_ + "/tmux.conf", "new-session", "-d", "-s", "e2e", "-x",
                     std::to_string(options_.columns), "-y", std::to_string(options_.rows),
                     "sh " + ShellQuote(dir_ + "/run.sh")}) == 0;
    // The pane's size must be the asked one even when tmux picked another default.
    if (started_) Resize(options_.columns, options_.rows);
  }

  ~TmuxSession() {
    if (started_) Tmux({"kill-server"});
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }
  const std::string& Dir() const { return dir_; }

  // Characters typed literally (UTF-8 allowed).
  void Type(const std::string& text) { Tmux({"send-keys", "-t", "e2e", "-l", text}); }
  // tmux key names: "Enter", "Escape", "C-c", "F1", "Up", "BSpace", "Home", "NPage", ...
  void Key(const std::string& name) { Tmux({"send-keys", "-t", "e2e", name}); }
  // Bytes as they are, for escape sequences that tmux has no name for.
  void Raw(const std::string& bytes) {
    std::vector<std::string> args = {"send-keys", "-t", "e2e", "-H"};
    char hex[4];
    for (unsigned char c : bytes) {
      std::snprintf(hex, sizeof hex, "%02x", c);
      args.emplace_back(hex);
    }
    Tmux(args);
  }

  // The pane's text, one line per row (trailing blanks trimmed by tmux); with escape sequences
  // for colours and attributes when `colours` is set.
  std::string Capture(bool colours = false) {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "e2e"};
    if (colours) args.push_back("-e");
    std::string out;
    Tmux(args, &out);
    return out;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(Capture());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // One row, 1-based; empty when the pane has fewer.
  std::string Line(int row) {
    const auto lines = Lines();
    return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1] : std::string();
  }

  // Polls the pane until the predicate holds; false at the timeout.
  bool WaitFor(const std::function<bool(const std::string&)>& holds,
               std::chrono::milliseconds timeout = 20s, bool colours = false) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (holds(Capture(colours))) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
  }
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = 20s) {
    return WaitFor([&](const std::string& screen) { return screen.find(text) != std::string::npos; },
                   timeout);
  }
  bool WaitGone(const std::string& text, std::chrono::milliseconds timeout = 20s) {
    return WaitFor([&](const std::string& screen) { return screen.find(text) == std::string::npos; },
                   timeout);
  }

  // The program's exit code once it ended (128 + signal when killed), waiting up to the timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = 20s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (auto code = ReadInt(dir_ + "/exit")) return code;
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(20ms);
    }
  }
  bool Running() { return !ReadInt(dir_ + "/exit").has_value(); }

  // The program's pid (0 before it started), and a signal sent to it.
  pid_t Pid(std::chrono::milliseconds timeout = 20s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (auto pid = ReadInt(dir_ + "/pid")) return static_cast<pid_t>(*pid);
      if (std::chrono::steady_clock::now() > end) return 0;
      std::this_thread::sleep_for(10ms);
    }
  }
  bool Signal(int sig) {
    const pid_t pid = Pid();
    return pid > 0 && kill(pid, sig) == 0;
  }

  // stty -g of the pane's terminal before the program started, and after it ended (empty until then).
  std::string SttyBefore() { return ReadText(dir_ + "/stty.before"); }
  std::string SttyAfter(std::chrono::milliseconds timeout = 20s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::string s = ReadText(dir_ + "/stty.after");
      if (!s.empty() || std::chrono::steady_clock::now() > end) return s;
      std::this_thread::sleep_for(20ms);
    }
  }

  // The pane's title as tmux keeps it (set by the program through the terminal's title sequence).
  std::string PaneTitle() {
    std::string out;
    Tmux({"display-message", "-p", "-t", "e2e", "#{pane_title}"}, &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  void Resize(int columns, int rows) {
    Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  }

  // A tmux command on this session's private server.
  int Tmux(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), {"tmux", "-S", socket_});
    return RunCommand(args, out);
  }

 private:
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  static std::optional<int> ReadInt(const std::string& path) {
    const std::string text = ReadText(path);
    if (text.empty()) return std::nullopt;
    return std::atoi(text.c_str());
  }

  TmuxOptions options_;
  std::string dir_;
  std::string socket_;
  bool started_ = false;
};

// Rows of the pane that hold braille dots (U+2800..U+28FF: E2 A0..A3 xx in UTF-8).
inline int BrailleRows(const std::string& screen) {
  int rows = 0;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
      const auto b0 = static_cast<unsigned char>(line[k]);
      const auto b1 = static_cast<unsigned char>(line[k + 1]);
      if (b0 == 0xE2 && b1 >= 0xA0 && b1 <= 0xA3) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

// ESC at the main menu and the answer "j": the program ends with exit code 0.
inline void ExitWithYes(TmuxSession& s) {
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("Vil du forlade programmet? (j/n)")) << s.Capture();
  s.Type("j");
  s.Key("Enter");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace e2e
