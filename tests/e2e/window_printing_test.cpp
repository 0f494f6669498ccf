// A picture printed from the desktop window: vombern in tmux with a private Xvfb as its display and
// a private cupsd whose raw queue hands the job's bytes to the test. Shift+F12 during a paused run
// sends the picture the window shows, the bodies' marks and the status strip included (the PNG
// that F12 saves, pixel for pixel the window's), the title says where it went, and the pause
// goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/window/overlay.h"
#include "plot/png_dump.h"
#include "tests/common/missing_tool.h"
#include "tests/common/private_cups.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/e2e/vombern_keys.h"
#include "tests/e2e/window_xvfb.h"  // last: it brings Xlib's macros

namespace {

using e2e::TmuxSession;

constexpr const char* kMenu = "<6>    Rafle med vomber";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string WindowTitle(const std::string& id) {
  const std::string property = winx::Query({"xprop", "-id", id, "_NET_WM_NAME"});
  const auto start = property.find(" = \"");
  const auto end = property.rfind('"');
  return start == std::string::npos || end <= start + 3 ? std::string() : property.substr(start + 4, end - start - 4);
}

class WindowPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = server_.Start();
    if (!why.empty()) SKIP_FOR_MISSING_TOOL() << "no virtual X server: " << why;
    if (!cups_.Start()) SKIP_FOR_MISSING_TOOL() << "cupsd (package cups) could not be started here";
    ASSERT_TRUE(listener_.Start());
    ASSERT_TRUE(cups_.AddRawQueue("vomber", listener_.Uri()));
    char name[] = "/tmp/vombern-winprint-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    work_ = name;
    std::filesystem::create_directory(work_ + "/vbndata");
    e2e::TmuxOptions options;
    options.keepDisplay = true;
    options.workdir = work_;
    options.Env("ASAN_OPTIONS", "detect_leaks=0");  // the X and GL libraries keep what they load
    options.Env("CUPS_SERVER", cups_.Socket());
    session_.emplace(std::vector<std::string>{VOMBERN_PATH}, options);
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor(kMenu));
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  std::string WaitTitles(const std::string& id, const std::string& prefix) {
    std::string title;
    EXPECT_TRUE(winx::WaitUntil([&] {
      title = WindowTitle(id);
      return title.starts_with(prefix) && session_->PaneTitle().starts_with(prefix);
    })) << "window: " << title << "\nterminal: " << session_->PaneTitle();
    return title;
  }

  winx::XServer server_;
  testcups::PrivateCups cups_;
  testcups::Listener listener_;
  std::string work_;
  std::optional<TmuxSession> session_;
};

TEST_F(WindowPrinting, ShiftF12PrintsThePictureTheWindowShows) {
  // A long run, paused, so that the picture stays as it is.
  e2e::SetVombernTstop(*session_, "1000000", "1000000.000");
  session_->Type("1");
  std::string id;
  ASSERT_TRUE(winx::WaitUntil([&] {
    id = winx::Query({"xdotool", "search", "--onlyvisible", "--class", "^vombern$"});
    id = id.substr(0, id.find('\n'));
    return !id.empty();
  })) << session_->Capture();
  ASSERT_EQ(winx::Run({"xdotool", "mousemove", "0", "0"}), 0);
  ASSERT_EQ(winx::Run({"xdotool", "key", "space"}), 0);
  WaitTitles(id, "vombern \u2013 pause");
  // F12 saves what the window shows, with the marks and the status strip; once the note of it
  // is gone from the strip again, Shift+F12 prints the same.
  ASSERT_EQ(winx::Run({"xdotool", "key", "F12"}), 0);
  WaitTitles(id, "vombern \u2013 gemt " + std::filesystem::canonical(work_ + "/vbndata").string() + "/vbn0001.png");
  const std::string paused = WaitTitles(id, "vombern \u2013 pause");
  ASSERT_EQ(winx::Run({"xdotool", "key", "shift+F12"}), 0);
  WaitTitles(id, "vombern \u2013 billede sendt til vomber (job vomber-1)");
  const auto jobs = listener_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string saved = ReadAll(work_ + "/vbndata/vbn0001.png");
  EXPECT_TRUE(jobs[0] == saved) << "the printed picture differs from the saved one";

  // And the picture is the one the window shows: the same size, and, once the strip says the
  // same again, every pixel the same, the marks' and the status line's too.
  platform::Framebuffer picture;
  ASSERT_TRUE(plot::DecodePng(jobs[0], picture));
  EXPECT_EQ(WaitTitles(id, "vombern \u2013 pause"), paused);  // after the note, the pause is still on
  int differences = -1;
  EXPECT_TRUE(winx::WaitUntil([&] {
    const auto shot = winx::Screenshot(id);
    if (!shot || shot->width != picture.width || shot->height != picture.height) return false;
    differences = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) differences += platform::kPalette[picture.At(x, y)] != shot->At(x, y);
    return differences == 0;
  })) << differences << " pixels differ";
  int marks = 0;
  for (int x = 614; x < picture.width; ++x)
    for (int y = 40; y < 440; ++y) marks += picture.At(x, y) != 0;
  EXPECT_GT(marks, 0) << "the key of the bodies' marks";
  int strip = 0;
  for (int y = 480; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) strip += picture.At(x, y) == 14;
  EXPECT_GT(strip, 0) << "the status line";

  ASSERT_EQ(winx::Run({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(session_->WaitFor(kMenu));
  e2e::ExitWithYes(*session_);
}

}  // namespace
