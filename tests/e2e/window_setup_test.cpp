// The set-up view in the desktop window as a pupil uses it, vombern in a terminal (tmux) with a
// private Xvfb: Ctrl+F11 opens it on Kepler's data, body 2 and then its arrow's tip are dragged
// with the mouse, and the values the view shows are those Data 1 then holds: the save equals the
// save of the same values typed into Data 1. A drag undone by the strip's «Fortryd» leaves the
// data bit for bit, and the run started by the strip's «Start» is byte for byte the batch run of
// the saved file. During a run, the strip's buttons do what SPACE, the tempo keys and Shift+F11 do.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/hosts/run_controls.h"
#include "platform/window/overlay.h"
#include "platform/window/strip_controls.h"
#include "tests/common/missing_tool.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/e2e/vombern_keys.h"
#include "tests/e2e/window_picture_reading.h"  // last: it brings Xlib's macros

namespace {

using namespace std::chrono_literals;

constexpr const char* kMenu = "<6>    Rafle med vomber";
constexpr std::uint32_t kBody2 = platform::kPalette[11];  // Kepler's planet, light cyan

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A body's start values as the view's top line shows them.
struct Shown {
  std::string x, y, vx, vy;
};
std::optional<Shown> ReadShown(const winx::Image& shot, int body) {
  const auto place = e2e::PictureTextLine(shot, "(x,y)");
  const auto velocity = e2e::PictureTextLine(shot, "(vx,vy)");
  char x[32], y[32], vx[32], vy[32];
  int b1 = 0, b2 = 0;
  if (!place || !velocity ||
      std::sscanf(place->c_str() + place->find("(x,y)"), "(x,y) ( %d) = ( %31[-0-9.], %31[-0-9.])", &b1, x, y) != 3 ||
      std::sscanf(velocity->c_str() + velocity->find("(vx,vy)"), "(vx,vy) ( %d) = ( %31[-0-9.], %31[-0-9.])", &b2, vx,
                  vy) != 3 ||
      b1 != body || b2 != body) {
    return std::nullopt;
  }
  return Shown{x, y, vx, vy};
}

class WindowSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start();
    if (!why.empty()) SKIP_FOR_MISSING_TOOL() << "no virtual X server: " << why;
    char name[] = "/tmp/vombern-setup-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    work_ = name;
    std::filesystem::create_directory(work_ + "/vbndata");
    std::filesystem::copy_file(std::string(VOMBER_SOURCE_DIR) + "/vbndata/kepler.vbn", work_ + "/vbndata/kepler.vbn");
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  void Start(std::vector<std::string> args) {
    e2e::TmuxOptions options;
    options.keepDisplay = true;
    options.workdir = work_;
    options.Env("ASAN_OPTIONS", "detect_leaks=0");  // the X and GL libraries keep what they load
    args.insert(args.begin(), VOMBERN_PATH);
    session_.emplace(args, options);
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
  }

  // The window once it shows a picture of `rgb` in a disc (the view's body 2, or a run's).
  std::string WaitWindowWithDisc(std::uint32_t rgb) {
    std::string id;
    EXPECT_TRUE(winx::WaitUntil([&] {
      id = winx::Query({"xdotool", "search", "--onlyvisible", "--class", "^vombern$"});
      id = id.substr(0, id.find('\n'));
      if (id.empty()) return false;
      const auto shot = winx::Screenshot(id);
      return shot && shot->width == 640 && DiscOf(*shot, rgb);
    })) << "no window with the disc\n" << session_->Capture();
    return id;
  }
  static std::optional<std::pair<int, int>> DiscOf(const winx::Image& shot, std::uint32_t rgb) {
    return e2e::DiscOf(shot, rgb, 5, 24, 470);
  }
  winx::Image Shot(const std::string& id) {
    std::optional<winx::Image> shot;
    EXPECT_TRUE(winx::WaitUntil([&] { return (shot = winx::Screenshot(id)).has_value(); }));
    return shot.value_or(winx::Image{});
  }

  void Drag(const std::string& id, std::pair<int, int> from, std::pair<int, int> to) {
    const auto at = [&](int x, int y) {
      return std::vector<std::string>{"mousemove", "--window", id, std::to_string(x), std::to_string(y)};
    };
    std::vector<std::string> args{"xdotool"};
    for (auto part : {at(from.first, from.second), std::vector<std::string>{"mousedown", "1"},
                      at((from.first + to.first) / 2, (from.second + to.second) / 2), at(to.first, to.second),
                      std::vector<std::string>{"mouseup", "1"}})
      args.insert(args.end(), part.begin(), part.end());
    ASSERT_EQ(winx::Run(args), 0);
  }

  // A click on the strip's button labelled `label`, found where the window shows it.
  void Click(const std::string& id, const std::string& label) {
    std::optional<std::pair<int, int>> at;
    ASSERT_TRUE(winx::WaitUntil([&] { return (at = e2e::StripButton(Shot(id), label, 480, 500)).has_value(); }))
        << "no button " << label;
    ASSERT_EQ(winx::Run({"xdotool", "mousemove", "--window", id, std::to_string(at->first),
                         std::to_string(at->second), "click", "1"}),
              0);
  }
  // A click on a run's button, where the host lays it out in the window made for the picture.
  void Click(const std::string& id, const std::vector<platform::Control>& controls, const std::string& label) {
    const platform::StripLayout strip = platform::LayoutStrip(platform::LayoutWindow(640, 500, 640, 480, true), controls);
    for (const platform::StripButton& b : strip.buttons) {
      if (b.label != label) continue;
      ASSERT_EQ(winx::Run({"xdotool", "mousemove", "--window", id, std::to_string(b.box.x + b.box.w / 2),
                           std::to_string(b.box.y + b.box.h / 2), "click", "1"}),
                0);
      return;
    }
    FAIL() << "no button " << label;
  }

  // The data saved from the main menu as `name`, back at the menu; the file's bytes.
  std::string Save(const std::string& name) {
    session_->Type("5");
    EXPECT_TRUE(session_->WaitFor("<2>     Gem datafil")) << session_->Capture();
    session_->Type("2");
    EXPECT_TRUE(session_->WaitFor("Datafils navn :")) << session_->Capture();
    session_->Type(name);
    session_->Key("Enter");
    EXPECT_TRUE(winx::WaitUntil([&] { return std::filesystem::exists(work_ + "/vbndata/" + name); }));
    EXPECT_TRUE(session_->WaitFor("<2>     Gem datafil")) << session_->Capture();
    session_->Key("Enter");
    EXPECT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
    return ReadFile(work_ + "/vbndata/" + name);
  }

  // Body `body`'s x, y (item 1) or vx, vy (item 2) typed into Data 1, back at the main menu.
  void TypeIntoData1(const char* item, int body, const std::string& a, const std::string& b) {
    session_->Type("2");
    ASSERT_TRUE(session_->WaitFor("*** Data 1 for N Vomber ***")) << session_->Capture();
    session_->Type(item);
    ASSERT_TRUE(session_->WaitFor("Vombe nummer (ENTER = exit)...")) << session_->Capture();
    for (const std::string& typed : {std::to_string(body), a, b}) {
      session_->Type(typed);
      session_->Key("Enter");
    }
    session_->Key("Enter");
    ASSERT_TRUE(session_->WaitFor("<5>     Nye startdata = stopdata")) << session_->Capture();
    session_->Key("Enter");
    ASSERT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
  }

  winx::XServer server_;
  std::string work_;
  std::optional<e2e::TmuxSession> session_;
};

TEST_F(WindowSetup, DragsWriteTheFieldsDataOneTypesAndTheRunFromTheViewIsTheBatchRun) {
  Start({"--tempo", "fri", "vbndata/kepler.vbn"});
  session_->Type("2");
  ASSERT_TRUE(session_->WaitFor("*** Data 1 for N Vomber ***"));
  const std::string before = session_->Capture();
  session_->Key("Enter");
  ASSERT_TRUE(session_->WaitFor(kMenu));

  session_->Key("C-F11");
  const std::string id = WaitWindowWithDisc(kBody2);
  ASSERT_FALSE(id.empty());
  // Body 2 up and to the left, then its arrow's tip to the right.
  const auto disc = DiscOf(Shot(id), kBody2);
  ASSERT_TRUE(disc);
  const std::pair<int, int> moved{disc->first - 60, disc->second - 50};
  Drag(id, *disc, moved);
  ASSERT_TRUE(winx::WaitUntil([&] {
    const auto now = DiscOf(Shot(id), kBody2);
    return now && std::abs(now->first - moved.first) <= 1 && std::abs(now->second - moved.second) <= 1;
  })) << "body 2 did not follow the pointer";
  const auto tip = e2e::FarthestOf(Shot(id), kBody2, moved, 24, 470);
  ASSERT_GT(std::hypot(tip.first - moved.first, tip.second - moved.second), 20) << "no arrow";
  Drag(id, tip, {tip.first + 40, tip.second + 15});
  // The values once the drag is over: the same at three looks in a row.
  std::optional<Shown> shown;
  int same = 0;
  ASSERT_TRUE(winx::WaitUntil([&] {
    const std::optional<Shown> now = ReadShown(Shot(id), 2);
    same = now && shown && now->x == shown->x && now->y == shown->y && now->vx == shown->vx && now->vy == shown->vy
               ? same + 1
               : 0;
    shown = now;
    return shown && shown->vx.find_first_not_of("0.") != std::string::npos && same >= 2;
  })) << "the view's line for body 2";
  EXPECT_NE(shown->x, "0.4000");
  EXPECT_NE(shown->y, "0.0000");

  // «Tilbage» keeps the changes: Data 1 shows body 2 moved, body 1 as it was.
  Click(id, "Tilbage");
  ASSERT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
  session_->Type("2");
  ASSERT_TRUE(session_->WaitFor("*** Data 1 for N Vomber ***"));
  const std::string after = session_->Capture();
  for (const char* line : {"(x,y)   ( 1)", "(vx,vy) ( 1)", "m   ( 2)"}) {
    const auto row = [&](const std::string& screen) {
      const auto at = screen.find(line);
      return at == std::string::npos ? std::string("none") : screen.substr(at, screen.find('\n', at) - at);
    };
    EXPECT_EQ(row(after), row(before)) << line;
  }
  for (const char* line : {"(x,y)   ( 2)", "(vx,vy) ( 2)"}) {
    const auto at = after.find(line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(before.find(after.substr(at, after.find('\n', at) - at)), std::string::npos) << line << " unchanged";
  }
  session_->Key("Enter");
  ASSERT_TRUE(session_->WaitFor(kMenu));
  const std::string dragged = Save("trukket.vbn");

  // Another drag, undone by «Fortryd»; «Start» runs the data as saved.
  session_->Key("C-F11");
  ASSERT_FALSE(WaitWindowWithDisc(kBody2).empty());
  const auto again = DiscOf(Shot(id), kBody2);
  ASSERT_TRUE(again);
  Drag(id, *again, {again->first + 30, again->second + 40});
  ASSERT_TRUE(winx::WaitUntil([&] { return DiscOf(Shot(id), kBody2) != again; }));
  Click(id, "Fortryd");
  ASSERT_TRUE(winx::WaitUntil([&] { return DiscOf(Shot(id), kBody2) == again; })) << "undone";
  Click(id, "Start");
  ASSERT_TRUE(winx::WaitUntil([&] { return session_->PaneTitle().starts_with("vombern \u2013 f\u00e6rdig"); }, 120s))
      << session_->PaneTitle();
  session_->Type("x");
  ASSERT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
  EXPECT_EQ(Save("fortrudt.vbn"), dragged) << "the undone drag left a change";
  session_->Type("2");
  ASSERT_TRUE(session_->WaitFor("<5>     Nye startdata = stopdata"));
  session_->Type("5");
  session_->Key("Enter");
  ASSERT_TRUE(session_->WaitFor(kMenu));
  const std::string stop = Save("stop.vbn");
  const std::string batch = work_ + "/batch.vbn";
  ASSERT_EQ(e2e::RunCommand({VOMBERN_PATH, "--run", "--save", batch, work_ + "/vbndata/trukket.vbn"}), 0);
  EXPECT_EQ(stop, ReadFile(batch)) << "the run from the view is not the batch run of its data";
  e2e::ExitWithYes(*session_);

  // The values the view showed, typed into Data 1 of Kepler's data: the same file.
  Start({"--tempo", "fri", "vbndata/kepler.vbn"});
  TypeIntoData1("1", 2, shown->x, shown->y);
  TypeIntoData1("2", 2, shown->vx, shown->vy);
  EXPECT_EQ(Save("skrevet.vbn"), dragged) << "typed " << shown->x << " " << shown->y << " " << shown->vx << " "
                                          << shown->vy;
  e2e::ExitWithYes(*session_);
}

// A run's strip by the mouse alone: ‖ pauses, » and « step the tempo, ▶ goes on, ● takes the
// bodies' marks off and puts them back, as SPACE, PgUp, PgDn and Shift+F11 do.
TEST_F(WindowSetup, TheRunsStripButtonsDoWhatTheKeysDo) {
  Start({"--tempo", "2"});
  e2e::SetVombernTstop(*session_, "1000000", "1000000.000");
  session_->Type("1");
  const std::string id = WaitWindowWithDisc(platform::kPalette[10]);  // body 1's mark
  ASSERT_FALSE(id.empty());
  const auto title = [&] { return session_->PaneTitle(); };
  const auto waitTitle = [&](const std::string& part) {
    return winx::WaitUntil([&] { return title().find(part) != std::string::npos; });
  };
  using platform::ControlLabels;
  using platform::RunPhase;
  Click(id, platform::RunControls(RunPhase::Running, ControlLabels::Signs), "\u2016");
  ASSERT_TRUE(waitTitle("pause")) << title();
  Click(id, platform::RunControls(RunPhase::Paused, ControlLabels::Signs), "\u00bb");
  EXPECT_TRUE(waitTitle("tempo 5 \u00e5r/s")) << title();
  Click(id, platform::RunControls(RunPhase::Paused, ControlLabels::Signs), "\u00ab");
  Click(id, platform::RunControls(RunPhase::Paused, ControlLabels::Signs), "\u00ab");
  EXPECT_TRUE(waitTitle("tempo 1 \u00e5r/s")) << title();
  Click(id, platform::RunControls(RunPhase::Paused, ControlLabels::Signs), "\u25cf");
  EXPECT_TRUE(winx::WaitUntil([&] { return !DiscOf(Shot(id), platform::kPalette[10]); })) << "the marks stayed";
  Click(id, platform::RunControls(RunPhase::Paused, ControlLabels::Signs), "\u25cf");
  EXPECT_TRUE(winx::WaitUntil([&] { return DiscOf(Shot(id), platform::kPalette[10]).has_value(); })) << "no marks";
  Click(id, platform::RunControls(RunPhase::Paused, ControlLabels::Signs), "\u25b6");
  EXPECT_TRUE(waitTitle("k\u00f8rer")) << title();
  session_->Key("Enter");
  ASSERT_TRUE(session_->WaitFor(kMenu)) << session_->Capture();
  e2e::ExitWithYes(*session_);
}

// Started from the desktop (no terminal), the whole program is in the window: the main menu's
// «Opstilling» under the text screen opens the view, whose «Tilbage» leads back to the menu.
TEST_F(WindowSetup, TheMenusButtonOpensTheViewInTheWholeProgramsWindow) {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the X and GL libraries keep what they load
  winx::Process program;
  ASSERT_TRUE(program.StartDetached({VOMBERN_PATH, "vbndata/kepler.vbn"}, work_));
  std::string id;
  ASSERT_TRUE(winx::WaitUntil([&] {
    id = winx::Query({"xdotool", "search", "--onlyvisible", "--class", "^vombern$"});
    id = id.substr(0, id.find('\n'));
    return !id.empty();
  })) << "the window never showed";
  std::optional<std::pair<int, int>> button;
  ASSERT_TRUE(winx::WaitUntil([&] { return (button = e2e::StripButton(Shot(id), "Opstilling", 0, 500)).has_value(); }))
      << "no «Opstilling» under the menu";
  ASSERT_EQ(winx::Run({"xdotool", "mousemove", "--window", id, std::to_string(button->first),
                       std::to_string(button->second), "click", "1"}),
            0);
  ASSERT_TRUE(winx::WaitUntil([&] { return DiscOf(Shot(id), kBody2).has_value(); })) << "no view";
  Click(id, "Tilbage");
  EXPECT_TRUE(winx::WaitUntil([&] { return e2e::StripButton(Shot(id), "Opstilling", 0, 500).has_value(); }))
      << "not back at the menu";
  program.Stop();
}

}  // namespace
