// The picture key's saver as vomber3 registers it: its own names (vb3NNNN.png) in its current
// data folder.
#include <gtest/gtest.h>

#include "tests/common/png_file.h"
#include "data_dir_fixture.h"
#include "platform/files/data_home.h"
#include "plot/png_dump.h"
#include "font/text_picture.h"
#include "threebody/shell.h"

namespace threebody {
namespace {

using PictureExportTest = test::DataDirTest;

TEST_F(PictureExportTest, TheMainMenuGoesIntoTheDataFolderUnderVomber3sName) {
  RunUntilScriptEnds([] { RunProgram(); });
  ASSERT_NE(host.Saver(), nullptr);
  UseDirectory(dir);  // the start set the default folder
  WriteFile("vb30001.png", "kept");
  EXPECT_EQ(host.Saver()(nullptr), "gemt " + platform::AbsolutePath(dir) + "/vb30002.png");
  EXPECT_EQ(ReadFile("vb30001.png"), "kept");
  platform::Framebuffer saved;
  ASSERT_TRUE(png_file::Read(dir + "/vb30002.png", saved));
  EXPECT_TRUE(saved.pixels == font::TextScreenPicture(console::Screen()).pixels);
}

}  // namespace
}  // namespace threebody
