// vombern in a real terminal (tmux, no display) and the keys beside the old screens: F12 saves
// the text screen or, during a run, the graphics that the terminal draws in braille as a PNG in
// the data folder, and the title says so; keys typed while the terminal is too small are dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/png_file.h"
#include "platform/display.h"
#include "plot/png_dump.h"
#include "tests/e2e/tmux_driver.h"

namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

constexpr const char* kMenu = "<6>    Rafle med vomber";

class VombernTerminalKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vombern-keys-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    work = name;
    std::filesystem::create_directory(work + "/vbndata");
    e2e::TmuxOptions options;
    options.workdir = work;
    session.emplace(std::vector<std::string>{VOMBERN_PATH}, options);
    ASSERT_TRUE(session->Started());
    ASSERT_TRUE(session->WaitFor(kMenu));
  }
  void TearDown() override {
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
  }

  bool TitleIs(const std::string& title) {
    return session->WaitFor([&](const std::string&) { return session->PaneTitle() == title; });
  }

  // The picture saved as vbndata/name, once it is there.
  std::optional<platform::Framebuffer> Saved(const std::string& name) {
    platform::Framebuffer picture;
    if (!session->WaitFor([&](const std::string&) { return png_file::Read(work + "/vbndata/" + name, picture); }))
      return std::nullopt;
    return picture;
  }

  std::string work;
  std::optional<TmuxSession> session;
};

TEST_F(VombernTerminalKeys, F12SavesTheTextScreenOrTheRunsPicture) {
  ASSERT_TRUE(TitleIs("vombern"));
  session->Key("F12");
  const std::string folder = std::filesystem::canonical(work + "/vbndata").string();
  EXPECT_TRUE(TitleIs("vombern – gemt " + folder + "/vbn0001.png")) << session->PaneTitle();
  const auto menu = Saved("vbn0001.png");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->width, 640);
  EXPECT_EQ(menu->height, 400);
  // The menu's yellow letters on black: yellow pixels in the title row's cells (row 1, from
  // column 10), none in the blank top left corner.
  int yellow = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 640; ++x) yellow += menu->At(x, y) == 14;
  EXPECT_GT(yellow, 100);
  EXPECT_EQ(menu->At(0, 0), 0);

  // During a run the picture is the graphics, as the terminal draws it in braille.
  session->Type("1");
  ASSERT_TRUE(session->WaitFor([&](const std::string& screen) { return screen.find(kMenu) == std::string::npos; }));
  session->Key("F12");
  const auto run = Saved("vbn0002.png");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->width, 640);
  EXPECT_EQ(run->height, 480);
  EXPECT_EQ(run->At(96, 40), 14) << "the frame's top left corner";
  session->Key("Escape");
  EXPECT_TRUE(session->WaitFor(kMenu));
}

TEST_F(VombernTerminalKeys, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
  session->Resize(70, 20);
  ASSERT_TRUE(session->WaitFor("Terminalen skal være mindst 80x25 tegn"));
  session->Type("1");  // would start a run nobody sees
  session->Resize(80, 25);
  ASSERT_TRUE(session->WaitFor(kMenu));
  session->Type("3");  // the menu takes keys again
  EXPECT_TRUE(session->WaitFor("*** Data 2 for N Vomber ***")) << session->Capture();
}

}  // namespace
