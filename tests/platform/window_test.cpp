// The desktop window in a private Xvfb, through the window probe: the picture on screen pixel for
// pixel against the probe's PNG dump, unscaled and at whole factors; filling the window at other
// sizes and fullscreen (smoothed, the frame where the scale puts it), shrunk with every line kept;
// typed keys as old key codes; focus, title, hide and show; the close request as ESC; the probe
// without a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/png_file.h"
#include "platform/display.h"
#include "platform/window/window.h"
#include "plot/png_dump.h"
#include "tests/common/missing_tool.h"
#include "tests/e2e/window_xvfb.h"  // last: it brings Xlib's macros

namespace {

using namespace std::chrono_literals;
using Keys = std::vector<std::pair<int, int>>;

constexpr const char* kTitle = "vomber vindue ø";

// The picture as it must look in a window of the screenshot's size: scaled by `factor` with its
// top-left corner at (left, top), black elsewhere. Empty when it does, else the first difference.
std::string Compare(const winx::Image& shot, const platform::Framebuffer& fb, int factor, int left,
                    int top) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const int px = x - left;
      const int py = y - top;
      const bool inside = px >= 0 && py >= 0 && px < fb.width * factor && py < fb.height * factor;
      const std::uint32_t want = inside ? platform::kPalette[fb.At(px / factor, py / factor)] : 0;
      if (shot.At(x, y) != want) {
        char text[120];
        std::snprintf(text, sizeof text, "at (%d,%d): %06X, expected %06X", x, y, shot.At(x, y), want);
        return text;
      }
    }
  }
  return {};
}

// Where the picture must sit in a window: as large as fits at 4:3, centred.
struct Placement {
  int x, y, w, h;
};

int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
  return d;
}

// The window pixel where the middle of picture pixel (px, py) lands.
std::pair<int, int> Landing(const Placement& p, const platform::Framebuffer& fb, int px, int py) {
  return {p.x + (2 * px + 1) * p.w / (2 * fb.width), p.y + (2 * py + 1) * p.h / (2 * fb.height)};
}

// The probe's picture scaled to any size: black around it, the frame's corner pixels in the
// window's corners of the picture, every colour block's middle in its own colour, and the
// 1-pixel red and green lines still nearer their colour than black where they land. Empty when
// it holds, else the first difference.
std::string CheckPlacement(const winx::Image& shot, const platform::Framebuffer& fb, const Placement& p) {
  char text[160];
  const auto expect = [&](int x, int y, std::uint32_t want, int tolerance, const char* what) {
    if (Distance(shot.At(x, y), want) <= tolerance) return true;
    std::snprintf(text, sizeof text, "%s at (%d,%d): %06X, expected %06X", what, x, y, shot.At(x, y), want);
    return false;
  };
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if ((x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) && !expect(x, y, 0, 0, "bar")) return text;
  const std::uint32_t frame = platform::kPalette[fb.At(0, 0)];
  for (const auto& [x, y] : {std::pair{p.x, p.y}, {p.x + p.w - 1, p.y}, {p.x, p.y + p.h - 1},
                             {p.x + p.w - 1, p.y + p.h - 1}})
    if (!expect(x, y, frame, 2, "corner")) return text;
  for (int c = 0; c < 16; ++c) {
    const auto [x, y] = Landing(p, fb, 40 + c * 35 + 15, 80);
    if (!expect(x, y, platform::kPalette[static_cast<std::size_t>(c)], 2, "block")) return text;
  }
  for (const auto& [px, py] : {std::pair{580, 200}, {320, 360}}) {
    const auto [x, y] = Landing(p, fb, px, py);
    const std::uint32_t line = platform::kPalette[fb.At(px, py)];
    if (Distance(shot.At(x, y), line) >= Distance(shot.At(x, y), 0)) {
      std::snprintf(text, sizeof text, "line at (%d,%d): %06X, nearer black than %06X", x, y, shot.At(x, y), line);
      return text;
    }
  }
  return {};
}

// A window smaller than the picture: every pixel of the red and the green line and of the frame
// on the picture's outermost pixels still lit in the window.
std::string CheckShrunk(const winx::Image& shot, const platform::Framebuffer& fb, const Placement& p) {
  char text[120];
  // The window pixel whose share of the picture holds picture pixel (px, py).
  const auto lit = [&](int px, int py) {
    const int x = p.x + ((px + 1) * p.w + fb.width - 1) / fb.width - 1;
    const int y = p.y + ((py + 1) * p.h + fb.height - 1) / fb.height - 1;
    if (shot.At(x, y) != 0) return true;
    std::snprintf(text, sizeof text, "picture (%d,%d) lost at (%d,%d)", px, py, x, y);
    return false;
  };
  for (int px = 20; px <= 619; ++px)
    if (!lit(px, 200)) return text;
  for (int py = 140; py <= 390; ++py)
    if (!lit(320, py)) return text;
  for (int px = 0; px < fb.width; ++px)
    if (!lit(px, 0) || !lit(px, fb.height - 1)) return text;
  for (int py = 0; py < fb.height; ++py)
    if (!lit(0, py) || !lit(fb.width - 1, py)) return text;
  return {};
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start();
    if (!why.empty()) SKIP_FOR_MISSING_TOOL() << "no virtual X server: " << why;
    // A Danish keyboard, so that æ, ø and å are typed on their own keys.
    ASSERT_EQ(winx::Run({"setxkbmap", "dk"}), 0);
    char tmpl[] = "/tmp/vomber-window-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_TRUE(probe_.Start({WINDOW_PROBE_PATH, dir_ + "/picture.png", dir_ + "/keys.txt", kTitle, "40000"}));
    ASSERT_TRUE(winx::WaitUntil([&] { return (id_ = winx::FindWindow("vomber vindue").value_or("")) != ""; }))
        << "the probe's window was never mapped";
    ASSERT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id_; })) << "no keyboard focus";
    ASSERT_TRUE(png_file::Read(dir_ + "/picture.png", picture_));
  }

  void TearDown() override {
    probe_.Stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  Keys ReadKeys() const {
    std::ifstream in(dir_ + "/keys.txt");
    Keys keys;
    int ch = 0;
    int scan = 0;
    while (in >> ch >> scan) keys.emplace_back(ch, scan);
    return keys;
  }

  // Waits until the probe has logged `count` keys; all it logged by then.
  Keys WaitKeys(std::size_t count) const {
    Keys keys;
    winx::WaitUntil([&] { return (keys = ReadKeys()).size() >= count; });
    return keys;
  }

  // Waits until a screenshot matches; the last difference when none did.
  std::string WaitPicture(const platform::Framebuffer& fb, int width, int height, int factor, int left,
                          int top) {
    std::string difference = "no screenshot";
    winx::WaitUntil([&] {
      const auto shot = winx::Screenshot(id_);
      if (!shot) return false;
      if (shot->width != width || shot->height != height) {
        difference = "size " + std::to_string(shot->width) + "x" + std::to_string(shot->height);
        return false;
      }
      difference = Compare(*shot, fb, factor, left, top);
      return difference.empty();
    });
    return difference;
  }

  // Waits until a screenshot of the given size passes `check`; the last difference when none did.
  template <typename Check>
  std::string WaitShot(int width, int height, Check check) {
    std::string difference = "no screenshot";
    winx::WaitUntil([&] {
      const auto shot = winx::Screenshot(id_);
      if (!shot) return false;
      if (shot->width != width || shot->height != height) {
        difference = "size " + std::to_string(shot->width) + "x" + std::to_string(shot->height);
        return false;
      }
      difference = check(*shot);
      return difference.empty();
    });
    return difference;
  }

  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(winx::Run(args), 0);
  }

  winx::XServer server_;
  winx::Process probe_;
  std::string dir_;
  std::string id_;
  platform::Framebuffer picture_;
};

// The fixture has already seen the window take the keyboard focus.
TEST_F(WindowTest, ShowsThePictureUnscaledWithItsTitle) {
  EXPECT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  EXPECT_NE(winx::Query({"xprop", "-id", id_, "_NET_WM_NAME"}).find(std::string("\"") + kTitle + "\""),
            std::string::npos);
}

TEST_F(WindowTest, TypedKeysArriveAsOldKeyCodes) {
  // The pointer away from the window: the keys reach it through the focus alone.
  Xdotool({"mousemove", "0", "0"});
  Xdotool({"type", "--delay", "20", "aZ1 "});
  Xdotool({"key", "--delay", "20", "Return", "Escape", "BackSpace", "Tab", "ctrl+c", "ctrl+z", "KP_Enter",
           "Up", "Left", "Down", "Right", "Home", "End", "Prior", "Next", "Insert", "Delete", "F1",
           "F9", "shift+F11", "ctrl+F11", "F12"});
  Xdotool({"type", "--delay", "20", "øÆå"});
  // The keypad: arrows and editing keys, digits with Num Lock.
  Xdotool({"key", "--delay", "20", "KP_Home", "KP_Up", "KP_Page_Up", "KP_Left", "KP_Right", "KP_End",
           "KP_Down", "KP_Page_Down", "KP_Insert", "KP_Delete"});
  Xdotool({"key", "--delay", "20", "Num_Lock", "KP_8", "KP_Decimal", "Num_Lock", "F10"});
  const Keys expected = {{'a', 0}, {'Z', 0}, {'1', 0}, {' ', 0}, {13, 0}, {27, 0}, {8, 0}, {9, 0},
                         {3, 0}, {26, 0}, {13, 0}, {0, 72}, {0, 75}, {0, 80}, {0, 77}, {0, 71},
                         {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}, {0, 59}, {0, 67}, {0, 135}, {0, 137}, {0, 134},
                         {0x9B, 0}, {0x92, 0}, {0x86, 0},
                         {0, 71}, {0, 72}, {0, 73}, {0, 75}, {0, 77}, {0, 79}, {0, 80}, {0, 81},
                         {0, 82}, {0, 83}, {'8', 0}, {'.', 0}, {0, 68}};
  EXPECT_THAT(WaitKeys(expected.size()), ::testing::ElementsAreArray(expected));
  EXPECT_EQ(probe_.Wait(10000ms), 0) << "F10 ends the probe";
}

TEST_F(WindowTest, ScalesByWholeFactorsExactlyBetweenBlackBars) {
  ASSERT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  Xdotool({"windowmove", id_, "0", "0"});  // a screenshot has only what is on the screen
  struct Case {
    int width, height, left, top;
  };
  for (const Case& c : {Case{1280, 960, 0, 0}, Case{1280, 1100, 0, 70}, Case{1400, 960, 60, 0}}) {
    Xdotool({"windowsize", id_, std::to_string(c.width), std::to_string(c.height)});
    EXPECT_EQ(WaitPicture(picture_, c.width, c.height, 2, c.left, c.top), "") << c.width << "x" << c.height;
  }
}

// Between whole factors the picture still fills the window at 4:3 (a projector's 1200x900, a tall
// or a wide window), and every 1-pixel line stays.
TEST_F(WindowTest, FillsTheWindowAtItsAspectBetweenWholeFactors) {
  ASSERT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  Xdotool({"windowmove", id_, "0", "0"});
  struct Case {
    int width, height;
    Placement place;
  };
  for (const Case& c : {Case{1200, 900, {0, 0, 1200, 900}}, Case{700, 1100, {0, 287, 700, 525}},
                        Case{1400, 1000, {33, 0, 1333, 1000}}}) {
    Xdotool({"windowsize", id_, std::to_string(c.width), std::to_string(c.height)});
    EXPECT_EQ(WaitShot(c.width, c.height, [&](const winx::Image& shot) { return CheckPlacement(shot, picture_, c.place); }),
              "")
        << c.width << "x" << c.height;
  }
}

TEST_F(WindowTest, SmallerThanThePictureKeepsEveryLine) {
  ASSERT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  Xdotool({"windowmove", id_, "0", "0"});
  struct Case {
    int width, height;
    Placement place;
  };
  for (const Case& c : {Case{320, 240, {0, 0, 320, 240}}, Case{400, 250, {33, 0, 333, 250}}}) {
    Xdotool({"windowsize", id_, std::to_string(c.width), std::to_string(c.height)});
    EXPECT_EQ(WaitShot(c.width, c.height, [&](const winx::Image& shot) { return CheckShrunk(shot, picture_, c.place); }),
              "")
        << c.width << "x" << c.height;
  }
}

// Fullscreen needs a window manager to grant it, as on a desktop: a small one is started here.
TEST_F(WindowTest, F11AndAltEnterToggleFullscreen) {
  ASSERT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  winx::Process wm;
  if (!wm.Start({"evilwm", "-fn", "fixed"})) SKIP_FOR_MISSING_TOOL() << "evilwm is not installed";
  ASSERT_TRUE(winx::WaitUntil([] {
    return winx::Query({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
  }));
  const auto focus = [&] {
    Xdotool({"mousemove", "--window", id_, "100", "100"});  // this manager's focus follows the pointer
    return winx::WaitUntil([&] { return winx::FocusedWindow() == id_; });
  };
  ASSERT_TRUE(focus());
  const Placement screen{0, 0, 1600, 1200};
  const auto fullscreen = [&](const winx::Image& shot) { return CheckPlacement(shot, picture_, screen); };
  Xdotool({"key", "F11"});
  EXPECT_EQ(WaitShot(1600, 1200, fullscreen), "");
  Xdotool({"key", "F11"});
  EXPECT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  ASSERT_TRUE(focus());
  Xdotool({"key", "alt+Return"});
  EXPECT_EQ(WaitShot(1600, 1200, fullscreen), "");
  Xdotool({"type", "x"});
  EXPECT_EQ(WaitKeys(1), (Keys{{'x', 0}})) << "the fullscreen keys reach no program";
}

TEST_F(WindowTest, ShowsANewPictureWhenTheFramebufferChanges) {
  ASSERT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  Xdotool({"type", "n"});
  platform::Framebuffer second;
  ASSERT_TRUE(winx::WaitUntil([&] { return png_file::Read(dir_ + "/picture.png.2.png", second); }));
  EXPECT_EQ(WaitPicture(second, 640, 480, 1, 0, 0), "");
}

TEST_F(WindowTest, CloseRequestWhileShownIsEscAndHideShowKeepTheFocus) {
  ASSERT_TRUE(winx::SendCloseRequest(id_));
  EXPECT_EQ(WaitKeys(1), (Keys{{27, 0}}));
  EXPECT_TRUE(winx::Mapped(id_)) << "the program hides the window, not the close button";

  ASSERT_EQ(kill(probe_.Pid(), SIGUSR1), 0);  // hide
  EXPECT_TRUE(winx::WaitUntil([&] { return !winx::Mapped(id_); }));
  ASSERT_TRUE(winx::SendCloseRequest(id_));  // ignored while hidden
  ASSERT_EQ(kill(probe_.Pid(), SIGUSR1), 0);  // show again
  EXPECT_TRUE(winx::WaitUntil([&] { return winx::Mapped(id_); }));
  EXPECT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id_; }));
  EXPECT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  Xdotool({"mousemove", "0", "0"});
  Xdotool({"type", "x"});
  EXPECT_EQ(WaitKeys(2), (Keys{{27, 0}, {'x', 0}}));
}

// Without a display, or on SDL's drivers that show nothing, there is no window, and SDL's
// complaints stay off stderr.
TEST(WindowProbeTest, NoWindowWithoutARealVideoDriver) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  dup2(fileno(capture), STDERR_FILENO);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const bool noDisplay = platform::DesktopWindow::Probe();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const bool dummy = platform::DesktopWindow::Probe();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const bool offscreen = platform::DesktopWindow::Probe();
  platform::DesktopWindow window("x");
  window.Show();
  platform::Framebuffer fb;
  window.Present(fb);
  std::vector<platform::KeyEvent> keys;
  window.PumpEvents(keys);
  unsetenv("SDL_VIDEODRIVER");
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_FALSE(noDisplay);
  EXPECT_FALSE(dummy);
  EXPECT_FALSE(offscreen);
  EXPECT_TRUE(window.Failed());
  EXPECT_FALSE(window.Visible());
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(lseek(fileno(capture), 0, SEEK_END), 0) << "something was written on stderr";
  std::fclose(capture);
}

}  // namespace
