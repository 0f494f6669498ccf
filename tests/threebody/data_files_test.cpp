// The data-file screen of vomber3 against the scripted host: the screen cell by cell, the
// directory list and its pages, the load, save and directory dialogues and their failures, and
// the shipped example sets.
#include <cstdio>
#include <fstream>
#include <string>

#include "data_dir_fixture.h"
#include "threebody/data_files.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace threebody::test {
namespace {

// Drives DataFileMenu with scripted keys and checks the screen, params and the files on disk. A
// test puts its files into the fixture's dir, then Play types the keys and runs the menu until the
// script is used up, so the screen checked is that of a menu still waiting for input. params
// outlives a Play: a later one in the same test goes on from the directory, file name and list
// position the earlier one left.
class DataFilesTest : public DataDirTest {
 protected:
  void Play(std::string_view keys) {
    host.Type(keys);
    RunUntilScriptEnds([] { DataFileMenu(); });
  }
};

// Row 3 pads the information text to 65 characters, here 9 letters and 56 blanks.
const std::string kBasisdata = "Basisdata" + std::string(56, ' ');

TEST_F(DataFilesTest, ScreenCellByCell) {
  WriteFile("vb3.000", "x");
  WriteFile("Maane.vb3", "x");
  WriteFile("a", "x");
  Play("");
  EXPECT_EQ(Row(1), Expected({{26, "*** Datafiler for 3 Vomber ***"}}));
  EXPECT_EQ(Row(2), Expected({{1, "Bibliotek: " + dir}}));
  EXPECT_EQ(Row(3), Expected({{1, "vb3.000  " + kBasisdata}}));
  EXPECT_EQ(Row(4), Blank());
  // Names are right-aligned in cells 16 wide, ending in columns 14, 30 and 46: "Maane.vb3" has 9
  // characters and so starts in 22. The order ignores case, since by plain character codes
  // "Maane.vb3" would come before "a".
  EXPECT_EQ(Row(5), Expected({{14, "a"}, {22, "Maane.vb3"}, {40, "vb3.000"}}));
  for (int row = 6; row <= 20; ++row) EXPECT_EQ(Row(row), Blank()) << row;
  EXPECT_EQ(Row(21), Blank());
  EXPECT_EQ(Row(22), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(23), Expected({{2, "<1>     Hent datafil"}, {42, "<3>     Flere datafiler"}}));
  EXPECT_EQ(Row(24), Expected({{2, "<2>     Gem datafil"}, {42, "<4>     Nyt bibliotek"}}));
  EXPECT_EQ(Row(25), Expected({{50, "< >...?"}}));
  EXPECT_EQ(Bg(1, 20), 1);
  EXPECT_EQ(Bg(1, 21), 2);
  EXPECT_EQ(params.liststate, 0);
}

// One display holds five names in each of rows 5 to 19, 75 together, so f75 to f79 are left for
// the second. liststate is 1 while names remain and 0 once the end is reached.
TEST_F(DataFilesTest, EightyEntriesTakeTwoDisplays) {
  for (int i = 0; i < 80; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.vb3", i);
    WriteFile(name, "x");
  }
  Play("");
  EXPECT_EQ(Row(5).substr(7, 7), "f00.vb3");
  EXPECT_EQ(Row(19).substr(71, 7), "f74.vb3");
  EXPECT_EQ(params.liststate, 1);
  Play("3");
  EXPECT_EQ(Row(5), Expected({{8, "f75.vb3"}, {24, "f76.vb3"}, {40, "f77.vb3"}, {56, "f78.vb3"}, {72, "f79.vb3"}}));
  EXPECT_EQ(params.liststate, 0);
  Play("3");  // after the end the list starts again
  EXPECT_EQ(Row(5).substr(7, 7), "f00.vb3");
}

TEST_F(DataFilesTest, LoadDialogueLayoutAndASuccessfulLoad) {
  params.m3 = 0.5_ext;
  params.filnavn = "tung.vb3";
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  SetDefaults();
  // SetDefaults resets the directory along with m3, so without this line the load would not look
  // in dir.
  UseDirectory(dir);
  Play("1");
  EXPECT_EQ(Row(21), Expected({{31, "*** Hent datafil ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "Datafils navn : "}}));
  EXPECT_EQ(Row(24), Expected({{35, "(ENTER uden input = exit)"}}));
  EXPECT_EQ(console::Screen().cursorColumn, 31);
  // Upper case still finds the file saved as tung.vb3, and filnavn keeps the spelling typed.
  Play("1TUNG.VB3\r");
  EXPECT_EQ(params.m3, 0.5_ext);
  EXPECT_EQ(params.filnavn.view(), "TUNG.VB3");
  EXPECT_EQ(Row(3), Expected({{1, "TUNG.VB3  " + kBasisdata}}));
}

TEST_F(DataFilesTest, FailedLoadAsksAgainAndEmptyNameLeaves) {
  WriteFile("ond.vb3", "info\r1 2 x\r");
  Play("1ond.vb3\r");
  EXPECT_EQ(Row(21), Expected({{31, "*** Hent datafil ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "Datafils navn : "}}));
  EXPECT_EQ(params.x1, -0.5_ext);
  // The second ENTER is the empty name: it leaves the dialogue and filnavn ends up empty, so row 3
  // has just the two separating blanks before the text.
  Play("1ond.vb3\r\r");
  EXPECT_EQ(params.filnavn.view(), "");
  EXPECT_EQ(Row(3), Expected({{1, "  " + kBasisdata}}));
  EXPECT_EQ(Row(22), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
}

TEST_F(DataFilesTest, SaveDialogueWritesTheNamedFile) {
  Play("2");
  EXPECT_EQ(Row(21), Expected({{31, "*** Gem datafil ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "Datafils navn : "}}));
  Play("2ny.vb3\r");
  EXPECT_EQ(ReadFile("ny.vb3"), FormatDataFile(params));
  EXPECT_EQ(Row(5), Expected({{9, "ny.vb3"}}));
}

TEST_F(DataFilesTest, FailedSaveNamesTheFileAndTheReason) {
  UseDirectory(dir + "/mangler");
  const std::string before = FormatDataFile(params);
  Play("2x.vb3\r");
  EXPECT_EQ(Row(23), Expected({{5, "Kan ikke gemme x.vb3: biblioteket findes ikke, tast <ENTER>"}}));
  Play("2x.vb3\r\r");
  EXPECT_EQ(Row(22), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(FormatDataFile(params), before);
}

TEST_F(DataFilesTest, SaveRefusesValuesThatCouldNotBeLoadedAgain) {
  WriteFile("god.vb3", "gammel");
  // Real6 cannot hold 1e300. The save must be refused with the old content of god.vb3 still in
  // place.
  params.vx2 = real6::Real6(1e300_ext);
  Play("2god.vb3\r");
  EXPECT_EQ(Row(23).substr(4, 22), "Kan ikke gemme god.vb3");
  EXPECT_EQ(ReadFile("god.vb3"), "gammel");
}

TEST_F(DataFilesTest, NewDirectoryDialogue) {
  std::filesystem::create_directory(dir + "/andet");
  WriteFile("andet/c.vb3", "x");
  Play("4");
  EXPECT_EQ(Row(22), Expected({{5, "Bibliotek (max 65 tegn): "}}));
  EXPECT_EQ(Row(24), Expected({{30, "(ENTER uden input = skip input)"}}));
  Play("4" + dir + "/andet\r");
  // The prefix gets a backslash even after a path written with slashes, while bibliotek stays
  // without one.
  EXPECT_EQ(params.bibliotekPrefix.view(), dir + "/andet\\");
  EXPECT_EQ(Row(5), Expected({{10, "c.vb3"}}));
  Play("4\r");
  EXPECT_EQ(params.bibliotek.view(), dir + "/andet");
}

TEST_F(DataFilesTest, ShippedExamplesLoadSaveByteForByteAndRun) {
  ASSERT_TRUE(CheckGraphics());
  for (const char* name : {"vb3.000", "maane.vb3", "lagrange.vb3"}) {
    SetDefaults();  // the shipped directory
    params.filnavn = name;
    ASSERT_TRUE(LoadDataFile()) << name;
    // Binary mode keeps the line ends as stored, which the comparison needs; the relative path
    // needs vb3data in the working directory. The comparison also has to come before tstop and
    // sinke are changed for the run.
    std::ifstream in(std::string("vb3data/") + name, std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(FormatDataFile(params), original) << name;
    // A short stretch of each runs without a fault: the stop line would be a label in yellow.
    params.tstop = params.tstart + params.dt * 200.0_ext;
    params.sinke = 0;
    host.Type("x", 1 << 30);
    RunToReturn([] { RunSimulation(); });
    EXPECT_NEAR_EXT(params.stopdata.t, params.tstop, params.dt / 2.0_ext) << name;
  }
  // vb3.000 is the defaults but for sinke 0, so that a run of it goes at the tempo it is given.
  SetDefaults();
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.sinke, 0);
  // The lambda swaps the loaded values back into params before it returns, so it does not matter
  // which argument is evaluated first.
  EXPECT_EQ(FormatDataFile(params), [] {
    ThreeBodyParameters defaults = params;
    SetDefaults();
    std::swap(defaults, params);
    defaults.sinke = 0;
    return FormatDataFile(defaults);
  }());
}

}  // namespace
}  // namespace threebody::test
