// The picture key's saver as vombern registers it: the text screen drawn with the programs' font,
// or the graphics picture during a run, as a PNG in the current data folder under the next
// number; names already there never replaced; a folder that is missing named as the reason.
#include "tests/common/png_file.h"
#include "screens/picture_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_dir_fixture.h"
#include "nbody/shell.h"
#include "nbody/simulation.h"
#include "plot/png_dump.h"
#include "plot/text_picture.h"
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
  EXPECT_EQ(host.Saver()(), "gemt vbn0001.png");
  ExpectSaved("vbn0001.png", plot::TextScreenPicture(console::Screen()));
  EXPECT_EQ(host.Saver()(), "gemt vbn0002.png");
  WriteFile("VBN0007.PNG", "someone else's");
  EXPECT_EQ(host.Saver()(), "gemt vbn0008.png");
  EXPECT_EQ(ReadFile("VBN0007.PNG"), "someone else's");
}

TEST_F(PictureExportTest, DuringARunThePictureIsTheGraphics) {
  StartAtTheMainMenu();
  params.tstop = 0.2_ext;
  RunUntilScriptEnds(RunSimulation);  // the run's end waits for a key with the picture shown
  ASSERT_TRUE(plot::Device().graphicsMode);
  EXPECT_EQ(host.Saver()(), "gemt vbn0001.png");
  ExpectSaved("vbn0001.png", plot::Device());
}

TEST_F(PictureExportTest, AMissingFolderIsTheReason) {
  StartAtTheMainMenu();
  UseDirectory(dir + "/missing");
  EXPECT_EQ(host.Saver()(), "billedet blev ikke gemt: biblioteket findes ikke");
  EXPECT_TRUE(std::filesystem::is_empty(dir));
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
