// The tempo of displayed runs as a person sees it: kepler.vbn started with --tempo 0.1 takes its
// year of simulated time in ten seconds of wall time to its end picture, and its save is the
// free run's byte for byte; PgUp and the keypad's + in the window make a run faster mid-run and
// the title says so; a tempo set by key is remembered for that file in the next start; a run
// paced by its sinke takes its sinke a step in a fullscreen 1920x1080 window. What the machine
// itself spends on a paced run comes on top of the pace: it is the free run's time, measured in
// the same test (or, for the sinke pace, the time spent waiting for a processor), so that a
// machine slowed by other work slows those bounds as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/missing_tool.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/e2e/window_xvfb.h"  // last: it brings Xlib's macros

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::TmuxSession;

constexpr const char* kMenu = "<6>    Rafle med vomber";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The seconds the threads of process `pid` have waited for a processor so far (the second
// field of each thread's schedstat): the part of a wall time that other work on the machine
// took from it, a sleep's late wake-up included.
double QueueWaitSeconds(pid_t pid) {
  double seconds = 0;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long running = 0, waiting = 0;
    if (in >> running >> waiting) seconds += static_cast<double>(waiting) * 1e-9;
  }
  return seconds;
}

// The run's time in the title ("... – t = 0.1234 – ..."), or nothing.
std::optional<double> TitleTime(const std::string& title) {
  const std::size_t at = title.find("t = ");
  if (at == std::string::npos) return std::nullopt;
  try {
    return std::stod(title.substr(at + 4));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}


class WindowTempo : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start(screen_);
    if (!why.empty()) {
      if (std::getenv("CI")) FAIL() << "no virtual X server: " << why;
      GTEST_SKIP() << "no virtual X server: " << why;
    }
    char name[] = "/tmp/vombern-tempo-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    work_ = name;
    std::filesystem::create_directory(work_ + "/vbndata");
    std::filesystem::copy_file(std::string(VOMBER_SOURCE_DIR) + "/vbndata/kepler.vbn",
                               work_ + "/vbndata/kepler.vbn");
    std::filesystem::create_directory(work_ + "/vb3data");
    std::filesystem::copy_file(std::string(VOMBER_SOURCE_DIR) + "/vb3data/maane.vb3",
                               work_ + "/vb3data/maane.vb3");
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  void Start(std::vector<std::string> args, const std::string& config = {}, const char* program = VOMBERN_PATH,
             const char* menu = kMenu) {
    e2e::TmuxOptions options;
    options.keepDisplay = true;
    options.workdir = work_;
    options.Env("ASAN_OPTIONS", "detect_leaks=0");
    options.Env("XDG_CONFIG_HOME", config.empty() ? work_ + "/config" : config);  // never the user's
    args.insert(args.begin(), program);
    session_.emplace(args, options);
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor(menu)) << session_->Capture();
  }

  // The terminal's title (the window's is the same text) once it starts with prefix.
  bool WaitTitle(const std::string& prefix, std::chrono::milliseconds timeout = 20s) {
    return winx::WaitUntil([&] { return session_->PaneTitle().starts_with(prefix); }, timeout);
  }

  // Main-menu key 1 of a program started with --tempo fri: the wall time to its end picture.
  double FreeRun() {
    const auto start = Clock::now();
    session_->Type("1");  // free, the run may be over before the title shows it going
    EXPECT_TRUE(WaitTitle("vombern – færdig", 120s)) << session_->PaneTitle();
    return Seconds(Clock::now() - start);
  }

  // Back at the menu, "Nye startdata = stopdata", saved as name; the file's bytes.
  std::string SaveStopData(const std::string& name) {
    session_->Type("x");  // the key the end picture waits for
    EXPECT_TRUE(session_->WaitFor(kMenu));
    session_->Type("2");  // Data 1
    EXPECT_TRUE(session_->WaitFor("<5>     Nye startdata = stopdata")) << session_->Capture();
    session_->Type("5");
    session_->Key("Enter");
    EXPECT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
    session_->Type("5");  // data files
    EXPECT_TRUE(session_->WaitFor("<2>     Gem datafil")) << session_->Capture();
    session_->Type("2");
    EXPECT_TRUE(session_->WaitFor("Datafils navn :")) << session_->Capture();
    session_->Type(name);
    session_->Key("Enter");
    EXPECT_TRUE(winx::WaitUntil([&] { return std::filesystem::exists(work_ + "/vbndata/" + name); }))
        << session_->Capture();
    EXPECT_TRUE(session_->WaitFor("<2>     Gem datafil")) << session_->Capture();
    session_->Key("Enter");
    EXPECT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
    return ReadFile(work_ + "/vbndata/" + name);
  }

  void Quit() {
    session_->Key("Escape");
    ASSERT_TRUE(session_->WaitFor("Vil du forlade programmet? (j/n)"));
    session_->Type("j");
    session_->Key("Enter");
    EXPECT_EQ(session_->WaitExit(), 0);
  }

  std::string screen_ = "1600x1200x24";
  winx::XServer server_;
  std::string work_;
  std::optional<TmuxSession> session_;
};

TEST_F(WindowTempo, KeplerAtATenthOfAYearASecondTakesTenSecondsAndIsTheFreeRun) {
  Start({"--tempo", "fri", "vbndata/kepler.vbn"});
  const double free = FreeRun();
  const std::string freeSave = SaveStopData("fri.vbn");
  Quit();

  Start({"--tempo", "0,1", "vbndata/kepler.vbn"});
  session_->Type("1");
  ASSERT_TRUE(WaitTitle("vombern – kører")) << session_->PaneTitle();
  const auto start = Clock::now();
  EXPECT_NE(session_->PaneTitle().find("tempo 0.1 år/s"), std::string::npos) << session_->PaneTitle();
  ASSERT_TRUE(WaitTitle("vombern – færdig", 120s)) << session_->PaneTitle();
  const double paced = Seconds(Clock::now() - start);
  // (tstop - tstart) / tempo, within 15 %, never sooner; later by at most the run's own cost.
  EXPECT_GT(paced, 8.5);
  EXPECT_LT(paced, 11.5 + 1.5 * free) << "free run " << free << " s";
  // The free run is not paced: paced, it would have taken the ten seconds too.
  EXPECT_LT(free, paced - 5.0) << "paced run " << paced << " s";
  EXPECT_EQ(SaveStopData("tempo.vbn"), freeSave);
  Quit();
}

TEST_F(WindowTempo, KeysInTheWindowMakeTheRunFasterMidRun) {
  Start({"--tempo", "fri", "vbndata/kepler.vbn"});
  const double free = FreeRun();  // the year at this machine's own speed
  session_->Type("x");
  ASSERT_TRUE(session_->WaitFor(kMenu));
  Quit();

  Start({"--tempo", "0.1", "vbndata/kepler.vbn"});
  session_->Type("1");
  ASSERT_TRUE(WaitTitle("vombern – kører")) << session_->PaneTitle();
  const auto start = Clock::now();
  std::string id;
  ASSERT_TRUE(winx::WaitUntil([&] {
    id = winx::Query({"xdotool", "search", "--onlyvisible", "--class", "^vombern$"});
    id = id.substr(0, id.find('\n'));
    return !id.empty();
  }));
  ASSERT_EQ(winx::Run({"xdotool", "mousemove", "0", "0"}), 0);
  ASSERT_EQ(winx::Run({"xdotool", "key", "Prior"}), 0);  // PgUp: 0.2
  EXPECT_TRUE(winx::WaitUntil([&] { return session_->PaneTitle().find("tempo 0.2 år/s") != std::string::npos; }))
      << session_->PaneTitle();
  ASSERT_EQ(winx::Run({"xdotool", "key", "KP_Add"}), 0);  // keypad +: 0.5
  EXPECT_TRUE(winx::WaitUntil([&] { return session_->PaneTitle().find("tempo 0.5 år/s") != std::string::npos; }))
      << session_->PaneTitle();
  const double keyed = Seconds(Clock::now() - start);
  const std::optional<double> when = TitleTime(session_->PaneTitle());
  ASSERT_TRUE(when.has_value()) << session_->PaneTitle();
  const double at = *when;  // of the year, when the run went on at 0.5
  ASSERT_TRUE(WaitTitle("vombern – færdig", 120s)) << session_->PaneTitle();
  const double seconds = Seconds(Clock::now() - start);
  EXPECT_NE(session_->PaneTitle().find("tempo 0.5 år/s"), std::string::npos) << session_->PaneTitle();
  // The rest of the year at 0.5 takes two seconds a year (at 0.1 it would take ten), or what the
  // machine needs for it when that is more.
  const double rest = 1.0 - std::min(at, 1.0);
  EXPECT_LT(seconds, keyed + rest * std::max(2.0, free) * 1.5 + 1.0)
      << "keys at " << keyed << " s, t = " << at << ", free run " << free << " s";
  EXPECT_GT(seconds, 1.7);  // a year at 0.5 takes two seconds
  session_->Type("x");
  ASSERT_TRUE(session_->WaitFor(kMenu));
  Quit();
}

// PgUp during the run, PgDn at its end picture (which stays); the last is remembered.
TEST_F(WindowTempo, ATempoSetByKeyIsRememberedForItsFileInTheNextStartAndTheCommandLinesIsNot) {
  const std::string config = work_ + "/config";
  Start({"--tempo", "0.5", "vbndata/kepler.vbn"}, config);
  session_->Type("1");
  ASSERT_TRUE(WaitTitle("vombern – kører – t = ")) << session_->PaneTitle();
  session_->Key("PPage");  // from the terminal this time
  EXPECT_TRUE(winx::WaitUntil([&] { return session_->PaneTitle().find("tempo 1 år/s") != std::string::npos; }))
      << session_->PaneTitle();
  ASSERT_TRUE(WaitTitle("vombern – færdig", 30s)) << session_->PaneTitle();
  // PgDn at the end picture sets the tempo and leaves the picture as it is.
  session_->Key("NPage");
  EXPECT_TRUE(winx::WaitUntil([&] { return session_->PaneTitle().find("tempo 0.5 år/s") != std::string::npos; }))
      << session_->PaneTitle();
  EXPECT_TRUE(session_->PaneTitle().starts_with("vombern – færdig")) << session_->PaneTitle();
  session_->Type("x");
  ASSERT_TRUE(session_->WaitFor(kMenu));
  EXPECT_EQ(ReadFile(config + "/vomber/settings"), "tempo " + work_ + "/vbndata/kepler.vbn = 0.5\n");
  Quit();

  Start({"vbndata/kepler.vbn"}, config);
  session_->Type("1");
  ASSERT_TRUE(WaitTitle("vombern – kører – t = ")) << session_->PaneTitle();
  EXPECT_NE(session_->PaneTitle().find("tempo 0.5 år/s"), std::string::npos) << session_->PaneTitle();
  session_->Key("Escape");
  ASSERT_TRUE(session_->WaitFor(kMenu));
  Quit();
}

class WindowTempoFullHd : public WindowTempo {
 protected:
  WindowTempoFullHd() { screen_ = "1920x1080x24"; }
};

// maane.vb3 is paced by its sinke (1 ms after each step of 1e-4 years, to t = 2): fullscreen on
// 1920x1080, the rest of the run from when the title first shows its time takes about as many
// milliseconds as it has steps, not more: the window is drawn at its frame rate, never once a
// step, and what drawing takes is counted inside the delays.
TEST_F(WindowTempoFullHd, ARunPacedBySinkeTakesSinkeAStepInAFullscreenWindow) {
  winx::Process wm;
  if (!wm.Start({"evilwm", "-fn", "fixed"})) SKIP_FOR_MISSING_TOOL() << "evilwm is not installed";
  ASSERT_TRUE(winx::WaitUntil([] {
    return winx::Query({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
  }));
  Start({"vb3data/maane.vb3"}, {}, VOMBER3_PATH, "<5>    Datafiler");
  session_->Type("1");
  std::string id;
  ASSERT_TRUE(winx::WaitUntil([&] {
    id = winx::Query({"xdotool", "search", "--onlyvisible", "--class", "^vomber3$"});
    id = id.substr(0, id.find('\n'));
    return !id.empty();
  }));
  ASSERT_TRUE(winx::WaitUntil([&] {
    winx::Run({"xdotool", "mousemove", "1919", "1079"});
    winx::Run({"xdotool", "mousemove", "--window", id, "100", "100"});
    return winx::FocusedWindow() == id;
  }));
  ASSERT_EQ(winx::Run({"xdotool", "key", "F11"}), 0);
  ASSERT_TRUE(winx::WaitUntil([&] {
    return winx::Query({"xwininfo", "-id", id}).find("Width: 1920") != std::string::npos;
  })) << "the window never went fullscreen";
  // From a time the title shows in fullscreen to the end picture.
  std::optional<double> t0;
  ASSERT_TRUE(winx::WaitUntil([&] { return (t0 = TitleTime(session_->PaneTitle())).has_value(); }));
  const auto start = Clock::now();
  // The upper bound leaves out the time the program and the X server it draws through waited
  // for a processor: more than other work took (the host makes up late wake-ups in the next
  // delays), so load can only loosen it, while a host that draws too often still spends its own
  // time on it and fails.
  const pid_t program = session_->Pid(), server = server_.Pid();
  const double waitedBefore = QueueWaitSeconds(program) + QueueWaitSeconds(server);
  ASSERT_LT(*t0, 1.5) << "too little of the run is left to measure";
  ASSERT_TRUE(WaitTitle("vomber3 – færdig", 120s)) << session_->PaneTitle();
  const double waited = QueueWaitSeconds(program) + QueueWaitSeconds(server) - waitedBefore;
  const double wall = Seconds(Clock::now() - start);
  const double seconds = wall - waited;
  const double sinkeSeconds = (2.0 - *t0) / 1e-4 * 1e-3;  // steps × sinke
  const double ratio = seconds / sinkeSeconds;
  RecordProperty("run_to_sinke_ratio", std::to_string(ratio));
  std::printf("run time / (steps x sinke) = %.3f (%.1f s wall, %.1f s of it waiting for a processor, "
              "for %.1f s)\n", ratio, wall, waited, sinkeSeconds);
  // The steps themselves and the title's late look add a little; twice is what a host drawing
  // too often (or in the delays' time) gave.
  EXPECT_LT(ratio, 1.3);
  // And no delay is left out: load can only lengthen the wall time, and the host makes up for a
  // late wake-up in the next delays, so this bound takes the wall time whole.
  EXPECT_GT(wall / sinkeSeconds, 0.9);
  session_->Type("x");
}

}  // namespace
