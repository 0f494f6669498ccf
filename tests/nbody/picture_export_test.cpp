// The picture key's saver as vombern registers it: the text screen drawn with the programs' font,
// the graphics picture during a run, or what the window shows when the host hands that over, as
// a PNG in the current data folder under the next number, or in the user's pictures folder when
// the data folder is the per-user one; the title names the whole path; names already there never
// replaced; a folder that is missing named as the reason.
#include "tests/common/png_file.h"
#include "screens/picture_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data_dir_fixture.h"
#include "font/text_picture.h"
#include "nbody/shell.h"
#include "nbody/simulation.h"
#include "platform/files/data_home.h"
#include "plot/png_dump.h"
#include "real6/extended.h"

namespace nbody {
namespace {

class PictureExportTest : public test::DataDirTest {
 protected:
  // The saver that vombern hands the host at its start, with the main menu on the screen; the
  // start set the default data folder, so the test's folder is chosen again.
  void StartAtTheMainMenu() {
    RunUntilScriptEnds([] { RunProgram(); });
    ASSERT_NE(host.Saver(), nullptr);
    UseDirectory(dir);
  }

  // What the title says for a picture saved in the test's folder: its whole path.
  std::string Saved(const std::string& name) const { return "gemt " + platform::AbsolutePath(dir) + "/" + name; }

  // The picture saved under `name`, which must equal `expected` pixel for pixel.
  void ExpectSaved(const std::string& name, const platform::Framebuffer& expected) const {
    platform::Framebuffer saved;
    ASSERT_TRUE(png_file::Read(dir + "/" + name, saved)) << name;
    EXPECT_EQ(saved.width, expected.width);
    EXPECT_EQ(saved.height, expected.height);
    EXPECT_TRUE(saved.pixels == expected.pixels) << name << " differs from the picture shown";
  }
};

TEST_F(PictureExportTest, TheTextScreenGoesUnderTheNextNumber) {
  StartAtTheMainMenu();
  EXPECT_EQ(host.Saver()(nullptr), Saved("vbn0001.png"));
  ExpectSaved("vbn0001.png", font::TextScreenPicture(console::Screen()));
  EXPECT_EQ(host.Saver()(nullptr), Saved("vbn0002.png"));
  WriteFile("VBN0007.PNG", "someone else's");
  EXPECT_EQ(host.Saver()(nullptr), Saved("vbn0008.png"));
  EXPECT_EQ(ReadFile("VBN0007.PNG"), "someone else's");
}

TEST_F(PictureExportTest, DuringARunThePictureIsTheGraphics) {
  StartAtTheMainMenu();
  params.tstop = 0.2_ext;
  RunUntilScriptEnds(RunSimulation);  // the run's end waits for a key with the picture shown
  ASSERT_TRUE(plot::Device().graphicsMode);
  EXPECT_EQ(host.Saver()(nullptr), Saved("vbn0001.png"));
  ExpectSaved("vbn0001.png", plot::Device());
}

TEST_F(PictureExportTest, AMissingFolderIsTheReason) {
  StartAtTheMainMenu();
  UseDirectory(dir + "/missing");
  EXPECT_EQ(host.Saver()(nullptr), "billedet blev ikke gemt: biblioteket findes ikke");
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(PictureExportTest, WhatTheWindowShowsWhenTheHostHandsItOver) {
  StartAtTheMainMenu();
  platform::Framebuffer shown;
  shown.width = 1280;
  shown.height = 992;
  shown.pixels.assign(1280u * 992u, 9);
  EXPECT_EQ(host.Saver()(&shown), Saved("vbn0001.png"));
  ExpectSaved("vbn0001.png", shown);
}

// The per-user data folder is hidden: pictures go to vomber/ in the pictures folder that
// user-dirs.dirs names, else in ~/Pictures; a data folder of the user's own choosing keeps them.
TEST_F(PictureExportTest, FromTheUsersDataFolderIntoThePicturesFolder) {
  StartAtTheMainMenu();
  struct Case {
    const char* what;
    const char* userDirs;  // null: no user-dirs.dirs
    const char* folder;    // where the picture lands, below the home
  };
  const Case cases[] = {
      {"named", "XDG_PICTURES_DIR=\"$HOME/Billeder\"\n", "Billeder/vomber"},
      {"absolute", "XDG_PICTURES_DIR=\"/HOME/Fotos\"\n", "Fotos/vomber"},
      {"given up", "XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures/vomber"},
      {"no file", nullptr, "Pictures/vomber"},
  };
  const auto saved = [](const char* name) {
    std::string v;
    if (const char* e = std::getenv(name)) v = e;
    return v;
  };
  const std::string oldHome = saved("HOME"), oldData = saved("XDG_DATA_HOME"), oldConfig = saved("XDG_CONFIG_HOME");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = dir + "/home" + std::to_string(++n);
    std::filesystem::create_directories(home + "/.local/share/vomber/vbndata");
    std::filesystem::create_directories(home + "/.config");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    if (c.userDirs) {
      std::string text = c.userDirs;
      if (const auto at = text.find("/HOME"); at != std::string::npos) text.replace(at, 5, home);
      std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << text;
    }
    UseDirectory(home + "/.local/share/vomber/vbndata");
    const std::string folder = platform::AbsolutePath(home) + "/" + c.folder;
    EXPECT_EQ(host.Saver()(nullptr), "gemt " + folder + "/vbn0001.png");
    EXPECT_TRUE(std::filesystem::exists(folder + "/vbn0001.png"));
    EXPECT_TRUE(std::filesystem::is_empty(home + "/.local/share/vomber/vbndata"));
    // A folder beside the data files of the user's own choosing keeps the pictures.
    std::filesystem::create_directories(home + "/mine");
    UseDirectory(home + "/mine");
    EXPECT_EQ(host.Saver()(nullptr), "gemt " + platform::AbsolutePath(home) + "/mine/vbn0001.png");
  }
  setenv("HOME", oldHome.c_str(), 1);
  if (!oldData.empty()) setenv("XDG_DATA_HOME", oldData.c_str(), 1);
  if (!oldConfig.empty()) setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

TEST(PictureNumbers, AfterTheHighestThenTheGapsBelowIt) {
  struct Case {
    std::vector<std::string> names;
    std::vector<int> first;  // the first numbers to try
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {{".", ".."}, {1, 2, 3}, 9999},
      {{"vbn0003.png", "VBN0001.PNG", "vbn.000", "vbn00x9.png", "vbn0005.png.bak", "vb30009.png"}, {4, 5}, 9997},
      {{"vbn9999.png", "vbn0002.png"}, {1, 3, 4}, 9997},
  };
  for (const Case& c : cases) {
    const std::vector<int> numbers = screens::PictureNumbers("vbn", c.names);
    ASSERT_EQ(numbers.size(), c.count);
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.begin() + static_cast<long>(c.first.size())), c.first);
  }
  std::vector<std::string> all;
  for (int n = 1; n <= 9999; ++n) all.push_back("vb3" + std::string(4 - std::to_string(n).size(), '0') + std::to_string(n) + ".png");
  EXPECT_TRUE(screens::PictureNumbers("vb3", all).empty());
}

}  // namespace
}  // namespace nbody
