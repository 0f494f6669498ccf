// The tempo of displayed runs as a person sees it: kepler.vbn started with --tempo 0.1 takes its
// year of simulated time in ten seconds of wall time to its end picture, and its save is the
// free run's byte for byte; PgUp and the keypad's + in the window make a run faster mid-run and
// the title says so; a tempo set by key is remembered for the next start. What the machine
// itself spends on a run comes on top of the pace: it is the free run's time, measured in the
// same test, so that a machine slowed by other work slows the bounds as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

class WindowTempo : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start();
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
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  void Start(std::vector<std::string> args, const std::string& config = {}) {
    e2e::TmuxOptions options;
    options.keepDisplay = true;
    options.workdir = work_;
    options.Env("ASAN_OPTIONS", "detect_leaks=0");
    if (!config.empty()) options.Env("XDG_CONFIG_HOME", config);
    args.insert(args.begin(), VOMBERN_PATH);
    session_.emplace(args, options);
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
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

  // The simulated time the title shows ("... – t = 0.1234 – ..."), or -1.
  double TitleTime() {
    const std::string title = session_->PaneTitle();
    const std::size_t at = title.find("t = ");
    return at == std::string::npos ? -1.0 : std::strtod(title.c_str() + at + 4, nullptr);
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
  const double at = TitleTime();  // of the year, when the run went on at 0.5
  ASSERT_GE(at, 0.0) << session_->PaneTitle();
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

TEST_F(WindowTempo, ATempoSetByKeyIsRememberedForTheNextStartAndTheCommandLinesIsNot) {
  const std::string config = work_ + "/config";
  Start({"--tempo", "0.5", "vbndata/kepler.vbn"}, config);
  session_->Type("1");
  ASSERT_TRUE(WaitTitle("vombern – kører – t = ")) << session_->PaneTitle();
  session_->Key("PPage");  // from the terminal this time
  EXPECT_TRUE(winx::WaitUntil([&] { return session_->PaneTitle().find("tempo 1 år/s") != std::string::npos; }))
      << session_->PaneTitle();
  ASSERT_TRUE(WaitTitle("vombern – færdig", 30s)) << session_->PaneTitle();
  session_->Type("x");
  ASSERT_TRUE(session_->WaitFor(kMenu));
  EXPECT_EQ(ReadFile(config + "/vomber/settings"), "tempo = 1\n");
  Quit();

  Start({"vbndata/kepler.vbn"}, config);
  session_->Type("1");
  ASSERT_TRUE(WaitTitle("vombern – kører – t = ")) << session_->PaneTitle();
  EXPECT_NE(session_->PaneTitle().find("tempo 1 år/s"), std::string::npos) << session_->PaneTitle();
  session_->Key("Escape");
  ASSERT_TRUE(session_->WaitFor(kMenu));
  Quit();
}

}  // namespace
