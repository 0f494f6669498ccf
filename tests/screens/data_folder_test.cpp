// The data folder a program starts with: its own folder in the current folder when there is
// one, else the user's folder under the data home, named by its absolute path when that fits
// the 65 characters of the field and reached from its parent when it does not.
#include "screens/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace screens {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/dfXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    fs::create_directories(root / "work");
    fs::create_directories(root / "shipped");
    std::ofstream(root / "shipped" / "solsys.vbn") << "example";
    cwd = fs::current_path();
    fs::current_path(root / "work");
    if (const char* x = std::getenv("XDG_DATA_HOME")) oldXdg = x;
  }
  void TearDown() override {
    fs::current_path(cwd);
    if (oldXdg.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    fs::remove_all(root);
  }
  std::string Choose() { return ChooseDataFolder("vbndata", (root / "shipped").string()); }

  fs::path root, cwd;
  std::string oldXdg;
};

TEST_F(DataFolderTest, CurrentFoldersOwnDataFolderWins) {
  fs::create_directories(root / "work" / "vbndata");
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  EXPECT_EQ(Choose(), "vbndata");
  EXPECT_FALSE(fs::exists(root / "xdg")) << "nothing made when the program has its folder";
}

TEST_F(DataFolderTest, ElsewhereTheUsersFolderByItsAbsolutePath) {
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  const std::string want = (root / "xdg/vomber/vbndata").string();
  EXPECT_EQ(Choose(), want);
  EXPECT_TRUE(fs::exists(root / "xdg/vomber/vbndata/solsys.vbn"));
  EXPECT_EQ(fs::current_path(), root / "work");
}

TEST_F(DataFolderTest, ProgramWithoutShippedExamplesMakesNoFolder) {
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  EXPECT_EQ(ChooseDataFolder("vbndata", (root / "not-installed").string()), "vbndata");
  EXPECT_FALSE(fs::exists(root / "xdg"));
}

TEST_F(DataFolderTest, PathTooLongForTheFieldIsReachedFromItsParent) {
  const fs::path deep = root / std::string(60, 'd');
  setenv("XDG_DATA_HOME", deep.c_str(), 1);
  EXPECT_EQ(Choose(), "vbndata");
  EXPECT_EQ(fs::current_path(), deep / "vomber");
  EXPECT_TRUE(fs::exists("vbndata/solsys.vbn"));
}

TEST_F(DataFolderTest, PathWithoutCodePageLettersIsReachedFromItsParent) {
  const fs::path home = root / "\xe2\x82\xac";  // the euro sign has no code page 865 byte
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  EXPECT_EQ(Choose(), "vbndata");
  EXPECT_EQ(fs::current_path(), home / "vomber");
}

TEST_F(DataFolderTest, DanishLettersAreKeptInTheField) {
  const fs::path home = root / "l\xc3\xa6rer";  // "lærer"
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  const std::string text = Choose();
  EXPECT_NE(text.find("l\x91rer"), std::string::npos) << "code page 865 ae";
}

TEST_F(DataFolderTest, AStartFileNotHereIsLookedUpInTheDataFolder) {
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  std::ofstream(root / "work" / "here.vbn") << "mine";
  const std::string users = (root / "xdg/vomber/vbndata").string();
  struct Case {
    std::string file;
    std::string found;
  };
  const Case cases[] = {
      {"here.vbn", "here.vbn"},                      // in the current folder: as given
      {"solsys.vbn", users + "/solsys.vbn"},         // a shipped example, seeded on the way
      {"missing.vbn", "missing.vbn"},                // nowhere: as given, the load says so
      {"/abs/solsys.vbn", "/abs/solsys.vbn"},        // an absolute path is never looked up
  };
  for (const Case& c : cases) {
    const std::string shipped = (root / "shipped").string();
    EXPECT_EQ(FindStartFile(c.file, "vbndata", shipped), c.found) << c.file;
  }
  // A program started where its own data folder is looks there.
  fs::create_directories(root / "work" / "vbndata");
  std::ofstream(root / "work" / "vbndata" / "own.vbn") << "own";
  EXPECT_EQ(FindStartFile("own.vbn", "vbndata", (root / "shipped").string()), "vbndata/own.vbn");
  EXPECT_EQ(FindStartFile("solsys.vbn", "vbndata", (root / "shipped").string()), "solsys.vbn");
}

}  // namespace
}  // namespace screens
