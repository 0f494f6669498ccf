// vombern in a real terminal (tmux) with a private Xvfb as its display: a run shows its frame in
// the desktop window, keys typed in the window reach the program (SPACE pauses with the time,
// ENTER ends the run and hides the window), the window's and the terminal's titles follow the
// run's state, F12 saves the picture shown, the close button ends a run like ESC, and a lost
// display ends the program cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/png_file.h"
#include "platform/display.h"
#include "platform/window/overlay.h"
#include "plot/png_dump.h"
#include "tests/common/missing_tool.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/e2e/vombern_keys.h"
#include "tests/e2e/window_xvfb.h"  // last: it brings Xlib's macros

namespace {

using namespace std::chrono_literals;
using e2e::TmuxSession;

constexpr std::uint32_t kYellow = 0xFFFF55;
constexpr const char* kMenu = "<6>    Rafle med vomber";

// The frame of the default coordinate system on 640x480: left 96, top 40, right 607, bottom 439,
// in the window made for a run: the picture unscaled with the status strip under it.
bool FrameShown(const winx::Image& shot) {
  if (shot.width != 640 || shot.height != platform::WindowSizeFor(640, 480, 1, true).h) return false;
  for (int x = 96; x <= 607; ++x) {
    if (shot.At(x, 40) != kYellow || shot.At(x, 439) != kYellow) return false;
  }
  for (int y = 40; y <= 439; ++y) {
    if (shot.At(96, y) != kYellow || shot.At(607, y) != kYellow) return false;
  }
  return shot.At(95, 41) == 0 && shot.At(97, 41) == 0 && shot.At(0, 479) == 0;
}

// Yellow pixels inside the frame near its lower left corner, clear of the ticks, where the pause
// shows the time and the default orbits never come.
int YellowNearLowerLeft(const winx::Image& shot) {
  int count = 0;
  for (int y = 402; y < 432; ++y)
    for (int x = 110; x < 310; ++x) count += shot.At(x, y) == kYellow;
  return count;
}

// The window's title, from its _NET_WM_NAME property.
std::string WindowTitle(const std::string& id) {
  const std::string property = winx::Query({"xprop", "-id", id, "_NET_WM_NAME"});
  const auto start = property.find(" = \"");
  const auto end = property.rfind('"');
  return start == std::string::npos || end <= start + 3 ? std::string() : property.substr(start + 4, end - start - 4);
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
  return d;
}

// The default frame's corners in a window of the shot's size, where the picture fills what the
// status strip leaves at 4:3: each corner pixel lands nearer yellow than black, and the window's
// top corners and the strip's right end stay black (the frame sits inside the picture, the status
// line in the strip's middle). Empty when it holds, else what differs.
std::string FrameScaled(const winx::Image& shot) {
  const platform::WindowLayout layout = platform::LayoutWindow(shot.width, shot.height, 640, 480, true);
  const int left = layout.picture.x, top = layout.picture.y;
  const int width = layout.picture.width, height = layout.picture.height;
  if (layout.strip.h == 0) return "no strip";
  for (const auto& [px, py] : {std::pair{96, 40}, {607, 40}, {96, 439}, {607, 439}}) {
    const int x = left + (2 * px + 1) * width / 1280;
    const int y = top + (2 * py + 1) * height / 960;
    if (Distance(shot.At(x, y), kYellow) >= Distance(shot.At(x, y), 0))
      return "corner (" + std::to_string(px) + "," + std::to_string(py) + ") not at (" + std::to_string(x) + "," +
             std::to_string(y) + ")";
  }
  if (shot.At(0, 0) != 0 || shot.At(shot.width - 1, 0) != 0 || shot.At(shot.width - 1, shot.height - 1) != 0)
    return "the window's corners are not black";
  return {};
}

class WindowVombern : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start();
    if (!why.empty()) SKIP_FOR_MISSING_TOOL() << "no virtual X server: " << why;
    char name[] = "/tmp/vombern-window-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    work_ = name;
    std::filesystem::create_directory(work_ + "/vbndata");  // where pictures go
    e2e::TmuxOptions options;
    options.keepDisplay = true;
    options.workdir = work_;
    options.Env("ASAN_OPTIONS", "detect_leaks=0");  // the X and GL libraries keep what they load
    session_.emplace(std::vector<std::string>{VOMBERN_PATH, "--tempo", "fri"}, options);  // runs end at once
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor(kMenu));
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  // tstop from Data 2 (`shown` as the screen shows it), back at the main menu.
  void SetTstop(const std::string& tstop, const std::string& shown) { e2e::SetVombernTstop(*session_, tstop, shown); }

  // Both titles, the window's and the terminal's, start with `prefix`; the window's is returned.
  std::string WaitTitles(const std::string& id, const std::string& prefix) {
    std::string title;
    EXPECT_TRUE(winx::WaitUntil([&] {
      title = WindowTitle(id);
      return title.starts_with(prefix) && session_->PaneTitle().starts_with(prefix);
    })) << "window: " << title << "\nterminal: " << session_->PaneTitle();
    return title;
  }

  // Starts a run from the main menu; the window's id once it shows the frame.
  std::string StartRun() {
    session_->Type("1");
    std::string id;
    EXPECT_TRUE(winx::WaitUntil([&] {  // by class: the title follows the run
      id = winx::Query({"xdotool", "search", "--onlyvisible", "--class", "^vombern$"});
      id = id.substr(0, id.find('\n'));
      return !id.empty();
    })) << "the window never showed\n" << session_->Capture();
    if (id.empty()) return id;
    EXPECT_TRUE(winx::WaitUntil([&] {
      const auto shot = winx::Screenshot(id);
      return shot && FrameShown(*shot);
    })) << "the frame never showed\n" << session_->Capture();
    return id;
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

TEST_F(WindowVombern, RunInTheWindowTakesItsKeys) {
  SetTstop("1000000", "1000000.000");  // a long run, so that it is still going when the keys come

  const std::string id = StartRun();
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(winx::FocusedWindow(), id);
  auto shot = winx::Screenshot(id);
  ASSERT_TRUE(shot);
  EXPECT_EQ(YellowNearLowerLeft(*shot), 0);

  ASSERT_EQ(winx::Run({"xdotool", "mousemove", "0", "0"}), 0);  // the keys go by the focus alone
  ASSERT_EQ(winx::Run({"xdotool", "key", "space"}), 0);
  EXPECT_TRUE(winx::WaitUntil([&] { return (shot = winx::Screenshot(id)) && YellowNearLowerLeft(*shot) > 20; }))
      << "the pause never showed the time";
  ASSERT_EQ(winx::Run({"xdotool", "key", "space"}), 0);
  EXPECT_TRUE(winx::WaitUntil([&] { return (shot = winx::Screenshot(id)) && YellowNearLowerLeft(*shot) == 0; }))
      << "going on never wiped the time";

  ASSERT_EQ(winx::Run({"xdotool", "key", "Return"}), 0);
  EXPECT_TRUE(winx::WaitUntil([&] { return !winx::Mapped(id); })) << "ENTER did not end the run";
  EXPECT_TRUE(session_->WaitFor(kMenu));
  Quit();
}

// The titles name the run's state as it changes: going, paused after SPACE, going again, the
// program's name alone after ENTER; a short run finished and waiting for a key.
TEST_F(WindowVombern, TitlesFollowTheRunsState) {
  SetTstop("1000000", "1000000.000");
  std::string id = StartRun();
  ASSERT_FALSE(id.empty());
  WaitTitles(id, "vombern – kører – t = ");
  ASSERT_EQ(winx::Run({"xdotool", "mousemove", "0", "0"}), 0);
  ASSERT_EQ(winx::Run({"xdotool", "key", "space"}), 0);
  WaitTitles(id, "vombern – pause – t = ");
  ASSERT_EQ(winx::Run({"xdotool", "key", "space"}), 0);
  WaitTitles(id, "vombern – kører – t = ");
  ASSERT_EQ(winx::Run({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(session_->WaitFor(kMenu));
  EXPECT_TRUE(winx::WaitUntil([&] { return session_->PaneTitle() == "vombern"; })) << session_->PaneTitle();

  SetTstop("0.5", "     0.500");
  id = StartRun();
  ASSERT_FALSE(id.empty());
  WaitTitles(id, "vombern – færdig – tast en tast – t = 0.5");
  ASSERT_EQ(winx::Run({"xdotool", "key", "x"}), 0);
  EXPECT_TRUE(winx::WaitUntil([&] { return !winx::Mapped(id); }));
  EXPECT_TRUE(winx::WaitUntil([&] { return session_->PaneTitle() == "vombern"; })) << session_->PaneTitle();
  Quit();
}

// F12 in the window saves the picture as the window shows it, the bodies' marks included, says
// where in the title, and is never a key to the program: the pause it came in goes on. Ctrl+F12
// saves the plain picture, which is what the window shows once Shift+F11 has taken the marks off.
TEST_F(WindowVombern, F12SavesThePictureShown) {
  SetTstop("1000000", "1000000.000");
  const std::string id = StartRun();
  ASSERT_FALSE(id.empty());
  ASSERT_EQ(winx::Run({"xdotool", "mousemove", "0", "0"}), 0);
  ASSERT_EQ(winx::Run({"xdotool", "key", "space"}), 0);
  WaitTitles(id, "vombern – pause");
  const std::string folder = std::filesystem::canonical(work_ + "/vbndata").string();
  // The picture rows of a saved picture against the window's (the strip's note moves on).
  const auto differences = [](const platform::Framebuffer& saved, const winx::Image& shot) {
    int count = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < saved.width; ++x) count += platform::kPalette[saved.At(x, y)] != shot.At(x, y);
    return count;
  };

  ASSERT_EQ(winx::Run({"xdotool", "key", "F12"}), 0);
  WaitTitles(id, "vombern – gemt " + folder + "/vbn0001.png");
  platform::Framebuffer shown;
  ASSERT_TRUE(png_file::Read(folder + "/vbn0001.png", shown));
  auto shot = winx::Screenshot(id);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shown.width, shot->width);
  ASSERT_EQ(shown.height, shot->height) << "the status strip too";
  EXPECT_EQ(differences(shown, *shot), 0);
  EXPECT_GT(YellowNearLowerLeft(*shot), 20) << "the pause's time is in the picture";

  ASSERT_EQ(winx::Run({"xdotool", "key", "ctrl+F12"}), 0);
  WaitTitles(id, "vombern – gemt " + folder + "/vbn0002.png");
  platform::Framebuffer plain;
  ASSERT_TRUE(png_file::Read(folder + "/vbn0002.png", plain));
  ASSERT_EQ(plain.width, 640);
  ASSERT_EQ(plain.height, 480);
  EXPECT_GT(differences(plain, *shot), 0) << "the marks are not in the plain picture";
  ASSERT_EQ(winx::Run({"xdotool", "key", "shift+F11"}), 0);
  EXPECT_TRUE(winx::WaitUntil([&] { return (shot = winx::Screenshot(id)) && differences(plain, *shot) == 0; }))
      << "without the marks the window shows the exact picture";

  WaitTitles(id, "vombern – pause");  // after the note, the pause is still on
  ASSERT_EQ(winx::Run({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(session_->WaitFor(kMenu));
  Quit();
}

// On a projector: the window at 1200x900 and fullscreen on the 1600x1200 screen (a small window
// manager grants it, as on a desktop) show the frame where the scale puts it.
TEST_F(WindowVombern, FrameFillsAProjectorsWindowAndTheScreen) {
  SetTstop("1000000", "1000000.000");
  const std::string id = StartRun();
  ASSERT_FALSE(id.empty());
  const auto wait = [&](int width, int height) {
    std::string difference = "no screenshot";
    winx::WaitUntil([&] {
      const auto shot = winx::Screenshot(id);
      if (!shot || shot->width != width || shot->height != height) return false;
      difference = FrameScaled(*shot);
      return difference.empty();
    });
    return difference;
  };
  ASSERT_EQ(winx::Run({"xdotool", "windowmove", id, "0", "0"}), 0);
  ASSERT_EQ(winx::Run({"xdotool", "windowsize", id, "1200", "900"}), 0);
  EXPECT_EQ(wait(1200, 900), "");

  winx::Process wm;
  if (!wm.Start({"evilwm", "-fn", "fixed"})) SKIP_FOR_MISSING_TOOL() << "evilwm is not installed";
  ASSERT_TRUE(winx::WaitUntil([] {
    return winx::Query({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
  }));
  ASSERT_EQ(winx::Run({"xdotool", "mousemove", "--window", id, "100", "100"}), 0);  // its focus follows the pointer
  ASSERT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id; }));
  ASSERT_EQ(winx::Run({"xdotool", "key", "F11"}), 0);
  EXPECT_EQ(wait(1600, 1200), "");
  ASSERT_EQ(winx::Run({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(session_->WaitFor(kMenu));
  Quit();
}

TEST_F(WindowVombern, CloseButtonEndsTheRunLikeEsc) {
  std::string id = StartRun();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(winx::SendCloseRequest(id));
  EXPECT_TRUE(winx::WaitUntil([&] { return !winx::Mapped(id); })) << "the close request did not end the run";
  ASSERT_TRUE(session_->WaitFor(kMenu));
  // The next run shows the window again, with the focus.
  id = StartRun();
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id; }));
  ASSERT_TRUE(winx::SendCloseRequest(id));
  EXPECT_TRUE(winx::WaitUntil([&] { return !winx::Mapped(id); }));
  ASSERT_TRUE(session_->WaitFor(kMenu));
  Quit();
}

// The display going away mid-run (the session ended, a forwarded connection dropped) ends the
// program at once with the terminal restored, instead of leaving it waiting on a dead connection.
TEST_F(WindowVombern, LostDisplayEndsTheProgramWithTheTerminalRestored) {
  ASSERT_FALSE(StartRun().empty());
  server_.Stop();
  EXPECT_EQ(session_->WaitExit(), 1);
  EXPECT_EQ(session_->SttyAfter(), session_->SttyBefore());
}

}  // namespace
