// The desktop window in a private Xvfb, through the window probe: the picture on screen pixel for
// pixel against the probe's PNG dump, unscaled, scaled by whole factors and letterboxed; typed
// keys as old key codes; focus, title, hide and show; the close request as ESC; the probe without
// a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/window.h"
#include "plot/png_dump.h"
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

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start();
    if (!why.empty()) GTEST_SKIP() << "no virtual X server: " << why;
    // A Danish keyboard, so that æ, ø and å are typed on their own keys.
    ASSERT_EQ(winx::Run({"setxkbmap", "dk"}), 0);
    char tmpl[] = "/tmp/vomber-window-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_TRUE(probe_.Start({WINDOW_PROBE_PATH, dir_ + "/picture.png", dir_ + "/keys.txt", kTitle, "40000"}));
    ASSERT_TRUE(winx::WaitUntil([&] { return (id_ = winx::FindWindow("vomber vindue").value_or("")) != ""; }))
        << "the probe's window was never mapped";
    ASSERT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id_; })) << "no keyboard focus";
    ASSERT_TRUE(plot::ReadPng(dir_ + "/picture.png", picture_));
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
           "F9"});
  Xdotool({"type", "--delay", "20", "øÆå"});
  // The keypad: arrows and editing keys, digits with Num Lock.
  Xdotool({"key", "--delay", "20", "KP_Home", "KP_Up", "KP_Page_Up", "KP_Left", "KP_Right", "KP_End",
           "KP_Down", "KP_Page_Down", "KP_Insert", "KP_Delete"});
  Xdotool({"key", "--delay", "20", "Num_Lock", "KP_8", "KP_Decimal", "Num_Lock", "F10"});
  const Keys expected = {{'a', 0}, {'Z', 0}, {'1', 0}, {' ', 0}, {13, 0}, {27, 0}, {8, 0}, {9, 0},
                         {3, 0}, {26, 0}, {13, 0}, {0, 72}, {0, 75}, {0, 80}, {0, 77}, {0, 71},
                         {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}, {0, 59}, {0, 67},
                         {0x9B, 0}, {0x92, 0}, {0x86, 0},
                         {0, 71}, {0, 72}, {0, 73}, {0, 75}, {0, 77}, {0, 79}, {0, 80}, {0, 81},
                         {0, 82}, {0, 83}, {'8', 0}, {'.', 0}, {0, 68}};
  EXPECT_THAT(WaitKeys(expected.size()), ::testing::ElementsAreArray(expected));
  EXPECT_EQ(probe_.Wait(10000ms), 0) << "F10 ends the probe";
}

TEST_F(WindowTest, ScalesByWholeFactorsBetweenBlackBars) {
  ASSERT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  Xdotool({"windowmove", id_, "0", "0"});  // a screenshot has only what is on the screen
  Xdotool({"windowsize", id_, "1280", "960"});
  EXPECT_EQ(WaitPicture(picture_, 1280, 960, 2, 0, 0), "");
  Xdotool({"windowsize", id_, "1400", "1000"});
  EXPECT_EQ(WaitPicture(picture_, 1400, 1000, 2, 60, 20), "");
  Xdotool({"windowsize", id_, "700", "1100"});
  EXPECT_EQ(WaitPicture(picture_, 700, 1100, 1, 30, 310), "");
}

TEST_F(WindowTest, ShowsANewPictureWhenTheFramebufferChanges) {
  ASSERT_EQ(WaitPicture(picture_, 640, 480, 1, 0, 0), "");
  Xdotool({"type", "n"});
  platform::Framebuffer second;
  ASSERT_TRUE(winx::WaitUntil([&] { return plot::ReadPng(dir_ + "/picture.png.2.png", second); }));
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
