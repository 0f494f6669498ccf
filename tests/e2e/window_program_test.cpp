// The programs in the desktop window as a class would watch them, on a private 1920x1080 Xvfb:
// fullscreen, every body's current place is a disc of at least 10 screen pixels in its colour and
// the status line shows under the picture; started from the desktop (no terminal) or with
// --window, the menus are in the window in the programs' own font and take its keys, a run shows
// in the same window, and closing it ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "font/glyphs.h"
#include "platform/display.h"
#include "platform/window/overlay.h"
#include "tests/common/missing_tool.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/e2e/vombern_keys.h"
#include "tests/e2e/window_xvfb.h"  // last: it brings Xlib's macros

namespace {

using namespace std::chrono_literals;

constexpr const char* kMenu = "<6>    Rafle med vomber";
constexpr std::uint32_t kYellow = 0xFFFF55;

// The middles of the solid discs of `rgb` at least `least` pixels across inside `area`: points
// whose runs of that exact colour reach `least` both across and down, one for each group of them.
std::vector<std::pair<int, int>> Discs(const winx::Image& shot, std::uint32_t rgb, int least, const platform::Rect& area) {
  std::vector<std::pair<int, int>> found;
  const auto is = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < shot.width && y < shot.height && shot.At(x, y) == rgb;
  };
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      if (!is(x, y)) continue;
      int left = x, right = x, top = y, bottom = y;
      while (is(left - 1, y)) --left;
      while (is(right + 1, y)) ++right;
      while (is(x, top - 1)) --top;
      while (is(x, bottom + 1)) ++bottom;
      // The middle of both runs only, so that each disc is found once.
      if (right - left + 1 < least || bottom - top + 1 < least) continue;
      if (x != (left + right) / 2 || y != (top + bottom) / 2) continue;
      bool near = false;
      for (const auto& [fx, fy] : found) near |= std::abs(fx - x) < least && std::abs(fy - y) < least;
      if (!near) found.emplace_back(x, y);
    }
  }
  return found;
}

// Whether the text screen in a window of the shot's size (unscaled) shows `text` (ASCII) at some
// place of row `row` (1-based; 0: any row): every glyph pixel of the programs' font in one
// colour, every other pixel of the cells in another.
bool ShowsText(const winx::Image& shot, const std::string& text, int row = 0) {
  const platform::WindowLayout layout = platform::LayoutWindow(shot.width, shot.height, 640, 400, true);
  if (layout.picture.factor != 1 || layout.picture.width != 640) return false;
  const auto matchesAt = [&](int r, int c) {
    std::optional<std::uint32_t> ink, paper;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const font::Glyph& glyph = font::GlyphOf(static_cast<std::uint8_t>(text[i]));
      for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
          const int x = layout.picture.x + (c - 1 + static_cast<int>(i)) * 8 + gx;
          const int y = layout.picture.y + (r - 1) * 16 + gy;
          const bool lit = (glyph[static_cast<std::size_t>(gy / 2)] >> (7 - gx)) & 1;
          auto& want = lit ? ink : paper;
          if (!want) want = shot.At(x, y);
          if (shot.At(x, y) != *want) return false;
        }
    }
    return ink && paper && *ink != *paper;
  };
  for (int r = row == 0 ? 1 : row; r <= (row == 0 ? 25 : row); ++r)
    for (int c = 1; c + static_cast<int>(text.size()) - 1 <= 80; ++c)
      if (matchesAt(r, c)) return true;
  return false;
}

class WindowProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start("1920x1080x24");
    if (!why.empty()) SKIP_FOR_MISSING_TOOL() << "no virtual X server: " << why;
    char name[] = "/tmp/vomber-window-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    work_ = name;
    std::filesystem::create_directory(work_ + "/vbndata");
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  void StartInTerminal(int columns = 80, int rows = 25) {
    e2e::TmuxOptions options;
    options.columns = columns;
    options.rows = rows;
    options.keepDisplay = true;
    options.workdir = work_;
    options.Env("ASAN_OPTIONS", "detect_leaks=0:log_path=/tmp/fsasan");
    session_.emplace(std::vector<std::string>{VOMBERN_PATH, "--tempo", "fri"}, options);  // runs end at once
    ASSERT_TRUE(session_->Started());
    if (columns >= 80 && rows >= 25) {
      ASSERT_TRUE(session_->WaitFor(kMenu));
    }
  }

  // Started as the desktop starts it: no terminal at all.
  void StartDetached(std::vector<std::string> argv) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the X and GL libraries keep what they load
    ASSERT_TRUE(program_.StartDetached(argv, work_));
  }

  // Waits until the window shows `text` on its text screen.
  bool WaitText(const std::string& id, const std::string& text, int row = 0) {
    return winx::WaitUntil([&] {
      const auto shot = winx::Screenshot(id);
      return shot && ShowsText(*shot, text, row);
    });
  }

  void Key(const std::string& key) { ASSERT_EQ(winx::Run({"xdotool", "key", key}), 0); }

  // The id of the program's visible window, once there is one.
  std::string WaitWindow() {
    std::string id;
    EXPECT_TRUE(winx::WaitUntil([&] {
      id = winx::Query({"xdotool", "search", "--onlyvisible", "--class", "^vombern$"});
      id = id.substr(0, id.find('\n'));
      return !id.empty();
    })) << "the window never showed";
    return id;
  }

  winx::XServer server_;
  std::string work_;
  std::optional<e2e::TmuxSession> session_;
  winx::Process program_;
};

// The default 14 bodies at the end of a 100-year run, fullscreen on 1920x1080: two bodies in each of
// the seven body colours, each a disc of at least 10 pixels, and the status line in the strip.
// Under a window manager the program's focus request can lose a race with it; the program goes on.
TEST_F(WindowProgram, FullscreenBodiesAreDiscsAndTheStatusShows) {
  StartInTerminal();
  winx::Process wm;
  if (!wm.Start({"evilwm", "-fn", "fixed"})) SKIP_FOR_MISSING_TOOL() << "evilwm is not installed";
  ASSERT_TRUE(winx::WaitUntil([] {
    return winx::Query({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
  }));
  // A shorter run than the default's 1000 years, so that a loaded machine gets to its end soon.
  e2e::SetVombernTstop(*session_, "100", "   100.000");
  session_->Type("1");
  const std::string id = WaitWindow();
  ASSERT_FALSE(id.empty());
  // The window manager's focus follows the pointer as it enters: a window mapped under the
  // pointer gets no entry, so the pointer leaves and comes back until the focus is there.
  ASSERT_TRUE(winx::WaitUntil([&] {
    winx::Run({"xdotool", "mousemove", "1599", "1199"});
    winx::Run({"xdotool", "mousemove", "--window", id, "100", "100"});
    return winx::FocusedWindow() == id;
  }));
  ASSERT_EQ(winx::Run({"xdotool", "key", "F11"}), 0);

  const platform::WindowLayout layout = platform::LayoutWindow(1920, 1080, 640, 480, true);
  // The picture left of the key in its right margin.
  const platform::Rect frame{layout.picture.x, layout.picture.y, layout.picture.width * 600 / 640,
                             layout.picture.height};
  std::map<int, int> discs;
  int statusYellow = 0;
  std::optional<winx::Image> shot;
  const bool shown = winx::WaitUntil([&] {
    shot = winx::Screenshot(id);
    if (!shot || shot->width != 1920 || shot->height != 1080) return false;
    discs.clear();
    for (int colour = 9; colour <= 15; ++colour)
      discs[colour] = static_cast<int>(Discs(*shot, platform::kPalette[colour], 10, frame).size());
    statusYellow = 0;
    for (int y = layout.strip.y; y < 1080; ++y)
      for (int x = 0; x < 1920; ++x) statusYellow += shot->At(x, y) == kYellow;
    for (const auto& [colour, count] : discs)
      if (count != 2) return false;
    return statusYellow > 300;
  }, 90000ms);  // a loaded machine may take long to reach the run's end in fullscreen
  for (const auto& [colour, count] : discs) EXPECT_EQ(count, 2) << "colour " << colour;
  EXPECT_GT(statusYellow, 300) << "the status line under the picture";
  EXPECT_TRUE(shown);

  // Shift+F11: the discs go, the exact picture stays.
  ASSERT_EQ(winx::Run({"xdotool", "key", "shift+F11"}), 0);
  EXPECT_TRUE(winx::WaitUntil([&] {
    shot = winx::Screenshot(id);
    if (!shot || shot->width != 1920) return false;
    int all = 0;
    for (int colour = 9; colour <= 15; ++colour)
      all += static_cast<int>(Discs(*shot, platform::kPalette[colour], 10, frame).size());
    return all == 0;
  })) << "Shift+F11 did not take the discs away";
  // F9 stays the program's: like any key, it ends the picture.
  ASSERT_EQ(winx::Run({"xdotool", "key", "F9"}), 0);
  ASSERT_TRUE(session_->WaitFor(kMenu));
}

// Started from the desktop: the menus in the window, their keys from it, a run in the same
// window and back, and the way out by the menus.
TEST_F(WindowProgram, WithoutATerminalTheMenusAreInTheWindow) {
  StartDetached({VOMBERN_PATH});
  const std::string id = WaitWindow();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitText(id, kMenu)) << "the main menu never showed in the window";
  EXPECT_TRUE(WaitText(id, "*** N Vomber ***", 1));
  const auto menu = winx::Screenshot(id);
  ASSERT_TRUE(menu);
  EXPECT_FALSE(ShowsText(*menu, "*** Data 2 for N Vomber ***")) << "only what the screen shows";
  // The text mode's cursor blinks on the still menu: two shots differ only in one cell's
  // underline, 8 pixels wide and 2 high at the cell's foot.
  std::optional<winx::Image> first, other;
  ASSERT_TRUE((first = winx::Screenshot(id)));
  const bool blinked = winx::WaitUntil([&] {
    other = winx::Screenshot(id);
    return other && other->width == first->width && other->height == first->height && other->rgb != first->rgb;
  }, 5000ms);
  ASSERT_TRUE(blinked) << "nothing blinks";
  const platform::WindowLayout layout = platform::LayoutWindow(first->width, first->height, 640, 400, true);
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  for (int y = 0; y < first->height; ++y)
    for (int x = 0; x < first->width; ++x)
      if (first->At(x, y) != other->At(x, y)) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(right - left + 1, 8);
  EXPECT_EQ(bottom - top + 1, 2);
  EXPECT_EQ((left - layout.picture.x) % 8, 0) << "on a cell";
  EXPECT_EQ((top - layout.picture.y) % 16, 13) << "at the cell's foot";

  ASSERT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id; }));
  Key("3");
  EXPECT_TRUE(WaitText(id, "*** Data 2 for N Vomber ***", 1)) << "key 3 from the window";
  Key("Return");
  ASSERT_TRUE(WaitText(id, kMenu));
  // A run in the same window: the frame of the default data, unscaled over the strip.
  Key("1");
  EXPECT_TRUE(winx::WaitUntil([&] {
    const auto shot = winx::Screenshot(id);
    return shot && shot->width == 640 && shot->height == platform::WindowSizeFor(640, 480, 1, true).h &&
           shot->At(96, 40) == kYellow &&
           shot->At(607, 439) == kYellow && shot->At(96, 439) == kYellow;
  })) << "the run's frame never showed";
  Key("Return");
  ASSERT_TRUE(WaitText(id, kMenu)) << "the menu never came back after the run";
  Key("Escape");
  ASSERT_TRUE(WaitText(id, "Vil du forlade programmet? (j/n)"));
  ASSERT_EQ(winx::Run({"xdotool", "type", "j"}), 0);
  Key("Return");
  EXPECT_EQ(program_.Wait(20000ms), 0);
}

// The window's title as xprop reads _NET_WM_NAME, in a UTF-8 locale so that it prints the
// characters themselves; empty while it has none.
std::string NetWmName(const std::string& id) {
  const std::string property = winx::Query({"env", "LC_ALL=C.UTF-8", "xprop", "-id", id, "-notype", "_NET_WM_NAME"});
  const auto start = property.find(" = \"");
  const auto end = property.rfind('"');
  return start == std::string::npos || end < start + 4 ? std::string() : property.substr(start + 4, end - start - 4);
}

// Started with --window (no terminal, so the C library's locale stays "C" as from a desktop
// entry), the window has the project's icon and the title follows the state as UTF-8: the name
// at the menu, the finished run's status with its Danish letters and signs, the name again back
// at the menu.
TEST_F(WindowProgram, TitleFollowsTheRunAsUtf8) {
  StartDetached({VOMBERN_PATH, "--window"});
  const std::string id = WaitWindow();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitText(id, kMenu));
  std::string title;
  EXPECT_TRUE(winx::WaitUntil([&] { return (title = NetWmName(id)) == "vombern"; })) << title;
  EXPECT_NE(winx::Query({"xprop", "-id", id, "_NET_WM_ICON"}).find("Icon (64 x 64)"), std::string::npos)
      << "the project's icon";
  ASSERT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id; }));
  Key("1");
  EXPECT_TRUE(winx::WaitUntil([&] {
    title = NetWmName(id);
    return title.starts_with("vombern \u2013 f\u00e6rdig \u2013 tast en tast \u2013 t = ") &&
           title.find("\u0394\u03b5/\u03b5\u2080 = ") != std::string::npos;
  }, 60000ms)) << title;
  Key("Return");
  ASSERT_TRUE(WaitText(id, kMenu));
  EXPECT_TRUE(winx::WaitUntil([&] { return (title = NetWmName(id)) == "vombern"; })) << title;
  Key("Escape");
  ASSERT_TRUE(WaitText(id, "Vil du forlade programmet? (j/n)"));
  ASSERT_EQ(winx::Run({"xdotool", "type", "j"}), 0);
  Key("Return");
  EXPECT_EQ(program_.Wait(20000ms), 0);
}

// --window anywhere on the command line; the close button on a text screen ends the program.
TEST_F(WindowProgram, WindowOptionAndTheCloseButton) {
  std::filesystem::create_directory(work_ + "/vb3data");
  StartDetached({VOMBER3_PATH, "--window"});
  std::string id;
  ASSERT_TRUE(winx::WaitUntil([&] {
    id = winx::Query({"xdotool", "search", "--onlyvisible", "--class", "^vomber3$"});
    id = id.substr(0, id.find('\n'));
    return !id.empty();
  }));
  ASSERT_TRUE(WaitText(id, "<1>")) << "vomber3's menu never showed";
  ASSERT_TRUE(winx::SendCloseRequest(id));
  EXPECT_EQ(program_.Wait(20000ms), 0);
}

// A terminal too small for the screens offers the window: Enter there gives the terminal back
// and the menus go on in the window.
TEST_F(WindowProgram, ATooSmallTerminalOffersTheWindow) {
  StartInTerminal(80, 24);
  ASSERT_TRUE(session_->WaitFor("Terminalen skal være mindst 80x25 tegn")) << session_->Capture();
  ASSERT_TRUE(session_->WaitFor("Tast Enter for at åbne programmet i et vindue")) << session_->Capture();
  session_->Key("Enter");
  const std::string id = WaitWindow();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitText(id, kMenu)) << "the main menu never showed in the window";
  EXPECT_TRUE(session_->WaitFor([](const std::string& screen) {
    return screen.find("Terminalen skal") == std::string::npos;
  })) << "the terminal is given back";
  ASSERT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id; }));
  Key("3");
  EXPECT_TRUE(WaitText(id, "*** Data 2 for N Vomber ***", 1));
  Key("Return");
  ASSERT_TRUE(WaitText(id, kMenu));
  Key("Escape");
  ASSERT_TRUE(WaitText(id, "Vil du forlade programmet? (j/n)"));
  ASSERT_EQ(winx::Run({"xdotool", "type", "j"}), 0);
  Key("Return");
  EXPECT_EQ(session_->WaitExit(), 0);
}

}  // namespace
