// The window's pointer in a private Xvfb, through the window probe with its controls on: a click
// on a control in the strip is its key and nothing else, a drag over the picture comes as press,
// moves and release in the picture's own pixels (fractional, at the window's resolution), also
// in a window twice the picture's size and past the picture's edge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window/overlay.h"
#include "platform/window/strip_controls.h"
#include "tests/common/missing_tool.h"
#include "tests/e2e/window_xvfb.h"  // last: it brings Xlib's macros

namespace {

using namespace std::chrono_literals;

struct Logged {
  int kind;
  double x, y;
};

class WindowPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start();
    if (!why.empty()) SKIP_FOR_MISSING_TOOL() << "no virtual X server: " << why;
    char tmpl[] = "/tmp/vomber-pointer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_TRUE(probe_.Start({WINDOW_PROBE_PATH, dir_ + "/picture.png", dir_ + "/keys.txt", "vomber pegepind", "60000"}));
    ASSERT_TRUE(winx::WaitUntil([&] { return (id_ = winx::FindWindow("vomber pegepind").value_or("")) != ""; }));
    ASSERT_TRUE(winx::WaitUntil([&] { return winx::FocusedWindow() == id_; })) << "no keyboard focus";
    Xdotool({"windowmove", id_, "0", "0"});
    Xdotool({"key", "c"});  // the controls and the pointer on; the strip comes under the picture
    ASSERT_TRUE(WaitSize(640, 500));
  }
  void TearDown() override {
    probe_.Stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(winx::Run(args), 0);
  }
  bool WaitSize(int w, int h) {
    return winx::WaitUntil([&] {
      const auto shot = winx::Screenshot(id_);
      return shot && shot->width == w && shot->height == h;
    });
  }
  // The keys the probe logged after the 'c' that turned the controls on.
  std::string Keys() const {
    std::ifstream in(dir_ + "/keys.txt");
    std::string keys;
    int ch = 0, scan = 0;
    while (in >> ch >> scan) keys += scan == 0 ? static_cast<char>(ch) : '?';
    return keys.substr(keys.empty() ? 0 : 1);
  }
  std::vector<Logged> Pointer() const {
    std::ifstream in(dir_ + "/keys.txt.pointer");
    std::vector<Logged> events;
    Logged e{};
    while (in >> e.kind >> e.x >> e.y) events.push_back(e);
    return events;
  }
  // Presses at (x, y), moves through `path` and releases at its end; the events logged for it.
  std::vector<Logged> Drag(int x, int y, const std::vector<std::pair<int, int>>& path) {
    const std::size_t before = Pointer().size();
    Xdotool({"mousemove", "--window", id_, std::to_string(x), std::to_string(y)});
    Xdotool({"mousedown", "1"});
    for (const auto& [px, py] : path) Xdotool({"mousemove", "--window", id_, std::to_string(px), std::to_string(py)});
    Xdotool({"mouseup", "1"});
    std::vector<Logged> events;
    winx::WaitUntil([&] {
      events = Pointer();
      return !events.empty() && events.back().kind == 2 && events.size() > before;
    });
    return {events.begin() + static_cast<std::ptrdiff_t>(std::min(before, events.size())), events.end()};
  }

  winx::XServer server_;
  winx::Process probe_;
  std::string dir_;
  std::string id_;
};

TEST_F(WindowPointer, AClickOnAControlIsItsKeyAlone) {
  const platform::StripLayout strip = platform::LayoutStrip(platform::LayoutWindow(640, 500, 640, 480, true),
                                                            {{"Start", {'s', 0}}, {"Fortryd", {'u', 0}}});
  ASSERT_EQ(strip.buttons.size(), 2u);
  // Drawn where the layout puts them, grey with a white label.
  const auto shot = winx::Screenshot(id_);
  ASSERT_TRUE(shot);
  for (const platform::StripButton& b : strip.buttons) {
    EXPECT_EQ(shot->At(b.box.x + 1, b.box.y + 1), platform::kPalette[8]) << b.label;
    int white = 0;
    for (int y = b.box.y; y < b.box.y + b.box.h; ++y)
      for (int x = b.box.x; x < b.box.x + b.box.w; ++x) white += shot->At(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 20) << b.label;
  }
  const auto click = [&](int x, int y) {
    Xdotool({"mousemove", "--window", id_, std::to_string(x), std::to_string(y)});
    Xdotool({"click", "1"});
  };
  const platform::Rect& start = strip.buttons[0].box;
  const platform::Rect& undo = strip.buttons[1].box;
  click(undo.x, undo.y);                                  // its corner
  click(start.x + start.w / 2, start.y + start.h / 2);    // its middle
  click(start.x + start.w + 1, start.y + start.h / 2);    // the gap between them: nothing
  click(undo.x + undo.w - 1, undo.y + undo.h - 1);        // its other corner
  EXPECT_TRUE(winx::WaitUntil([&] { return Keys() == "usu"; }, 10000ms)) << Keys();
  EXPECT_TRUE(Pointer().empty()) << "a click on the strip is no pointer event";
}

TEST_F(WindowPointer, DragsComeInThePicturesPixels) {
  struct Case {
    int w, h;     // the window
    int x, y;     // the press
    int x2, y2;   // the release
    double px, py, px2, py2;
  };
  const Case cases[] = {
      // Unscaled: a window pixel's middle in the picture pixel it shows.
      {640, 500, 100, 200, 150, 260, 100.5, 200.5, 150.5, 260.5},
      // Twice as large: a quarter of a picture pixel is told; the release past the picture's
      // bottom, in the strip, still belongs to the drag.
      {1280, 1000, 201, 401, 700, 990, 100.75, 200.75, 350.25, 495.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Xdotool({"windowsize", id_, std::to_string(c.w), std::to_string(c.h)});
    ASSERT_TRUE(WaitSize(c.w, c.h));
    const std::vector<Logged> events = Drag(c.x, c.y, {{(c.x + c.x2) / 2, (c.y + c.y2) / 2}, {c.x2, c.y2}});
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, 0);
    EXPECT_NEAR(events.front().x, c.px, 1e-3);
    EXPECT_NEAR(events.front().y, c.py, 1e-3);
    for (std::size_t i = 1; i + 1 < events.size(); ++i) EXPECT_EQ(events[i].kind, 1) << i;
    EXPECT_EQ(events.back().kind, 2);
    EXPECT_NEAR(events.back().x, c.px2, 1e-3);
    EXPECT_NEAR(events.back().y, c.py2, 1e-3);
  }
  EXPECT_EQ(Keys(), "") << "a drag is no key";
}

}  // namespace
