// The data-file screen of vombern against the scripted host: the screen cell by cell, the
// directory list and its pages, the load, save and directory dialogues and their failures.
#include <cstdio>
#include <set>
#include <string>

#include "console/file_list.h"

#include "data_dir_fixture.h"
#include "nbody/data_files.h"
#include "real6/extended.h"

namespace nbody::test {
namespace {

// Runs DataFileMenu on a temporary directory with scripted keys and checks the screen, params and
// the files on disk. The menu lists the directory, and its load, save and directory dialogues act
// on the same params, whose filnavn, bibliotek and liststate carry over from one Play to the next.
// Each Play enters the menu afresh, so the list is drawn again from its start and a sequence of
// keys must be given whole. The last tests go below the screen, to the failure messages and to
// LoadDataFile itself.
class DataFilesTest : public DataDirTest {
 protected:
  void Play(std::string_view keys) {
    host.Type(keys);
    RunUntilScriptEnds([] { DataFileMenu(); });
  }
  // Two-digit numbers make alphabetical order equal numerical order for up to 100 files. The
  // contents don't matter, since listing doesn't load them.
  void MakeFiles(int count) const {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.vbn", i);
      WriteFile(name, "x");
    }
  }
};

const std::string kBasisdata = "Basisdata" + std::string(56, ' ');

// The row and the right end column of the k-th name (0-based) of a display that starts on row 5.
int NameRow(int k, int firstRow = 5) { return firstRow + k / 5; }
// Names are right-aligned in five columns that end at 14, 30, 46, 62 and 78. Name 4 ends at 78,
// and name 5 starts the next row at 14 again.
int NameEnd(int k) { return 14 + 16 * (k % 5); }

TEST_F(DataFilesTest, ScreenCellByCell) {
  WriteFile("vbn.000", "x");
  WriteFile("Solsys.vbn", "x");
  WriteFile("a", "x");
  Play("");
  EXPECT_EQ(Row(1), Expected({{25, "*** Datafiler for N vomber ***"}}));
  EXPECT_EQ(Row(2), Expected({{1, "Bibliotek: " + dir}}));
  EXPECT_EQ(Row(3), Expected({{1, "vbn.000  " + kBasisdata}}));
  EXPECT_EQ(Row(4), Blank());
  // The order ignores case: by plain character codes the capital S would come before the a. The
  // ten letters of Solsys.vbn start at column 21 to end at 30.
  EXPECT_EQ(Row(5), Expected({{14, "a"}, {21, "Solsys.vbn"}, {40, "vbn.000"}}));
  for (int row = 6; row <= 20; ++row) EXPECT_EQ(Row(row), Blank()) << row;
  EXPECT_EQ(Row(21), Blank());
  EXPECT_EQ(Row(22), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(23), Expected({{2, "<1>     Hent datafil"}, {42, "<3>     Flere datafiler"}}));
  EXPECT_EQ(Row(24), Expected({{2, "<2>     Gem datafil"}, {42, "<4>     Nyt bibliotek"}}));
  EXPECT_EQ(Row(25), Expected({{50, "< >...?"}}));
  EXPECT_EQ(Bg(1, 20), 1);
  EXPECT_EQ(Bg(1, 21), 2);
  // Zero here means the list is complete on this display; it becomes 1 when names remain.
  EXPECT_EQ(params.liststate, 0);
}

TEST_F(DataFilesTest, EightyEntriesTakeTwoDisplays) {
  MakeFiles(80);
  Play("");
  // A step of 7 is no multiple of the five columns, so the samples fall in different columns as
  // well as rows.
  for (int k = 0; k < 75; k += 7) {
    // NameEnd is a 1-based column and substr counts from 0, so a seven-letter name starts at index
    // NameEnd - 7.
    const std::string name = Row(NameRow(k)).substr(NameEnd(k) - 7, 7);
    EXPECT_EQ(name, (k < 10 ? "f0" : "f") + std::to_string(k) + ".vbn") << Rows(1, 20);
  }
  // Fifteen rows of five hold 75 names, so name 74 closes row 5 + 14 = 19 in the last column.
  EXPECT_EQ(Row(19).substr(71, 7), "f74.vbn");
  EXPECT_EQ(Row(20), Blank());
  EXPECT_EQ(params.liststate, 1);
  // Each look opens the screen anew, as the main menu does.
  params.liststate = 1;
  // The second display holds the five names left over, and liststate drops to 0.
  Play("3");
  EXPECT_EQ(Row(5), Expected({{8, "f75.vbn"}, {24, "f76.vbn"}, {40, "f77.vbn"}, {56, "f78.vbn"}, {72, "f79.vbn"}}));
  EXPECT_EQ(Row(6), Blank());
  EXPECT_EQ(params.liststate, 0);
  params.liststate = 1;
  // Asking for more after the last display goes round to the first one.
  Play("33");
  EXPECT_EQ(Row(5).substr(7, 7), "f00.vbn");
  EXPECT_EQ(params.liststate, 1);
  params.liststate = 1;
  Play("3x");  // any other key starts the list again
  EXPECT_EQ(Row(5).substr(7, 7), "f00.vbn");
}

TEST_F(DataFilesTest, LongFileNameWrapsRowThreeAndMovesTheListDown) {
  WriteFile("b.vbn", "x");
  // Thirteen characters, two blanks and the 65 of the info text make exactly 80, which fills row
  // 3. The cursor moves on to row 4, and the list starts one row lower than usual.
  params.filnavn = "abcdefghij.kl";
  Play("");
  EXPECT_EQ(Row(3), "abcdefghij.kl  " + kBasisdata);
  EXPECT_EQ(Row(4), Blank());
  EXPECT_EQ(Row(5), Blank());
  EXPECT_EQ(Row(6), Expected({{10, "b.vbn"}}));
}

TEST_F(DataFilesTest, MissingDirectoryGivesAnEmptyList) {
  UseDirectory(dir + "/mangler");
  Play("");
  for (int row = 4; row <= 20; ++row) EXPECT_EQ(Row(row), Blank()) << row;
}

TEST_F(DataFilesTest, LoadDialogueLayoutAndASuccessfulLoad) {
  params.N = 3;
  params.filnavn = "tre.vbn";
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  SetDefaults();
  UseDirectory(dir);
  // A nonzero page lets the test see that a successful load sets dataside back to 0.
  params.dataside = 1;
  Play("1");
  EXPECT_EQ(Row(21), Expected({{31, "*** Hent datafil ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "Datafils navn : "}}));
  EXPECT_EQ(Row(24), Expected({{35, "(ENTER uden input = exit)"}}));
  EXPECT_EQ(console::Screen().cursorColumn, 31);
  // The file was saved as tre.vbn. It is found in spite of the capitals, but filnavn keeps the
  // name as typed.
  Play("1TRE.VBN\r");
  EXPECT_EQ(params.N, 3);
  EXPECT_EQ(params.filnavn.view(), "TRE.VBN");
  EXPECT_EQ(params.dataside, 0);
  EXPECT_EQ(Row(3), Expected({{1, "TRE.VBN  " + kBasisdata}}));
  EXPECT_EQ(Row(23), Expected({{2, "<1>     Hent datafil"}, {42, "<3>     Flere datafiler"}}));
}

TEST_F(DataFilesTest, FailedLoadAsksAgainAndEmptyNameLeaves) {
  // An N of 22 is one above the maximum, so the load is refused after the name itself was found.
  WriteFile("ond.vbn", "info\r22\r");
  Play("1ond.vbn\r");
  EXPECT_EQ(Row(21), Expected({{31, "*** Hent datafil ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "Datafils navn : "}}));
  EXPECT_EQ(params.N, 14);
  // The second Enter answers the repeated prompt with nothing and leaves the dialogue. The empty
  // answer still replaces filnavn, so row 3 then starts with the two separating blanks.
  Play("1ond.vbn\r\r");
  EXPECT_EQ(params.filnavn.view(), "");
  EXPECT_EQ(Row(3), Expected({{1, "  " + kBasisdata}}));
  EXPECT_EQ(Row(22), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
}

TEST_F(DataFilesTest, SaveDialogueWritesTheNamedFile) {
  Play("2");
  EXPECT_EQ(Row(21), Expected({{31, "*** Gem datafil ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "Datafils navn : "}}));
  EXPECT_EQ(Row(24), Expected({{35, "(ENTER uden input = exit)"}}));
  Play("2ny.vbn\r");
  EXPECT_EQ(ReadFile("ny.vbn"), FormatDataFile(params));
  // The new file appears at once, so the directory is read again after the save.
  EXPECT_EQ(Row(5), Expected({{9, "ny.vbn"}}));
  EXPECT_EQ(params.filnavn.view(), "ny.vbn");
}

TEST_F(DataFilesTest, FailedSaveNamesTheFileAndTheReason) {
  UseDirectory(dir + "/mangler");
  const std::string before = FormatDataFile(params);
  // Only the Enter after the name is typed, so the message is still standing in the row of the
  // prompt.
  Play("2x.vbn\r");
  EXPECT_EQ(Row(21), Expected({{31, "*** Gem datafil ***"}}));
  EXPECT_EQ(Row(23), Expected({{5, "Kan ikke gemme x.vbn: biblioteket findes ikke, tast <ENTER>"}}));
  // The extra Enter acknowledges the message and returns to the menu, not to the name prompt.
  Play("2x.vbn\r\r");
  EXPECT_EQ(Row(22), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(FormatDataFile(params), before);
}

TEST_F(DataFilesTest, FailedSaveOverADirectoryLeavesItWhole) {
  std::filesystem::create_directory(dir + "/under");
  // A file inside makes the directory non-empty, and its survival shows that nothing was removed
  // to make room for the save.
  WriteFile("under/behold", "x");
  Play("2under\r");
  const std::string message = Row(23);
  // Four blanks and twenty characters. The reason that follows is left open; only the closing
  // words are checked.
  EXPECT_EQ(message.substr(0, 24), "    Kan ikke gemme under");
  EXPECT_NE(message.find(", tast <ENTER>"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/under"));
  EXPECT_EQ(ReadFile("under/behold"), "x");
}

TEST_F(DataFilesTest, SaveRefusesValuesThatCouldNotBeLoadedAgain) {
  WriteFile("god.vbn", "gammel");
  // Body 2 is within the default N of 14, so this value belongs to the set to be saved.
  params.x[2] = real6::Real6(1e300_ext);
  Play("2god.vbn\r");
  EXPECT_EQ(Row(23).substr(4, 22), "Kan ikke gemme god.vbn");
  // The old contents must still be there, so the refusal has to come before the existing file is
  // touched.
  EXPECT_EQ(ReadFile("god.vbn"), "gammel");
}

TEST_F(DataFilesTest, NewDirectoryDialogue) {
  std::filesystem::create_directory(dir + "/andet");
  WriteFile("andet/c.vbn", "x");
  Play("4");
  EXPECT_EQ(Row(22), Expected({{5, "Bibliotek (max 65 tegn): "}}));
  EXPECT_EQ(Row(24), Expected({{30, "(ENTER uden input = skip input)"}}));
  Play("4" + dir + "/andet\r");
  EXPECT_EQ(params.bibliotek.view(), dir + "/andet");
  // The prefix ends in a backslash although the directory was typed with slashes, and the list
  // below still finds c.vbn.
  EXPECT_EQ(params.bibliotekPrefix.view(), dir + "/andet\\");
  EXPECT_EQ(Row(2), Expected({{1, "Bibliotek: " + dir + "/andet"}}));
  EXPECT_EQ(Row(5), Expected({{10, "c.vbn"}}));
  // An empty answer keeps the directory, unlike an empty file name, which replaces filnavn.
  Play("4\r");
  EXPECT_EQ(params.bibliotek.view(), dir + "/andet");
}

TEST_F(DataFilesTest, DirectoryOfSixtyFiveCharactersKeepsItsSeparator) {
  // Pads the path to exactly the 65 characters the prompt allows. It needs the temporary
  // directory's own path to be shorter than 64.
  const std::string longDir = dir + "/" + std::string(65 - dir.size() - 1, 'L');
  ASSERT_EQ(longDir.size(), 65u);
  std::filesystem::create_directory(longDir);
  // One script changes directory and then saves, so the file lands in the right place only if the
  // 66th character, the separator, is kept.
  Play("4" + longDir + "\r2lang.vbn\r");
  EXPECT_EQ(params.bibliotekPrefix.view(), longDir + "\\");
  EXPECT_TRUE(std::filesystem::is_regular_file(longDir + "/lang.vbn"));
}

TEST(SaveFailureMessage, OneShortLinePerFault) {
  using platform::FileFault;
  EXPECT_EQ(console::SaveFailureMessage("vbn.000", FileFault::DiskFull).view(),
            "Kan ikke gemme vbn.000: disken er fuld, tast <ENTER>");
  std::set<std::string> reasons;
  for (FileFault fault : {FileFault::NotFound, FileFault::NotRegularFile, FileFault::NoPermission,
                          FileFault::TooLarge, FileFault::ReadFailed, FileFault::DirectoryMissing,
                          FileFault::ReadOnly, FileFault::DiskFull, FileFault::WriteFailed,
                          FileFault::RenameFailed}) {
    // The name has 15 characters, to test the width with a long one.
    const std::string message(console::SaveFailureMessage("123456789012345", fault).view());
    // Written from column 5, the line must end before the window's last column.
    EXPECT_LE(message.size(), 75u) << message;
    EXPECT_EQ(message.rfind("Kan ikke gemme 123456789012345: ", 0), 0u) << message;
    EXPECT_EQ(message.substr(message.size() - 14), ", tast <ENTER>");
    reasons.insert(message);
  }
  // A set drops duplicates, so ten entries prove that no two of these results share a text.
  EXPECT_EQ(reasons.size(), 10u);
  // Saved, only perhaps not on the disk yet: said so, in a line of the same width.
  const std::string notSynced(console::SaveFailureMessage("123456789012345", FileFault::NotSynced).view());
  // This line opens with the file name and not with the words for a failed save, because the file
  // was written. The escaped letters are one byte each, so size counts screen columns.
  EXPECT_EQ(notSynced, "123456789012345 er gemt, men m\x86ske ikke sikret p\x86 disk endnu, tast <ENTER>");
  EXPECT_LE(notSynced.size(), 75u);
}

// A data file that another program rewrites while it is loaded: loaded whole as it then stands,
// or, when it never holds still, refused with the set unchanged; never a mixture.
TEST_F(DataFilesTest, AFileRewrittenDuringTheLoadIsReadAgainOrRefused) {
  SetDefaults();
  UseDirectory(dir);
  params.N = 3;
  params.info = "ny";
  // The rewritten text differs in N and info, so it can't be mistaken for the default set or for a
  // blend of the two.
  const std::string rewritten = FormatDataFile(params);
  SetDefaults();
  UseDirectory(dir);
  const std::string before = FormatDataFile(params);
  // One change leaves a later look at a settled file. With 100, the file is meant to keep changing
  // for as long as the loader tries.
  for (const int changes : {1, 100}) {
    WriteFile("vbn.000", before);
    // The hook rewrites the file between two looks, first as half a text and then whole; attempts
    // numbered above `changes` leave it alone.
    platform::SetBetweenLooksHook([&](int attempt) {
      if (attempt > changes) return;
      WriteFile("vbn.000", rewritten.substr(0, rewritten.size() / 2));
      WriteFile("vbn.000", rewritten);
    });
    // Marks the set in memory: a refused load must leave the 7, while a successful one replaces
    // it.
    params.x[2] = 7.0_ext;
    const bool loaded = LoadDataFile();
    // Removed at once, since the hook refers to locals of this loop by reference.
    platform::SetBetweenLooksHook(nullptr);
    if (changes == 1) {
      EXPECT_TRUE(loaded);
      EXPECT_EQ(FormatDataFile(params), rewritten);
    } else {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(params.x[2], 7.0_ext);
    }
    // A successful load has changed N and info, so the next round needs the defaults and the
    // directory set again.
    SetDefaults();
    UseDirectory(dir);
  }
}

TEST_F(DataFilesTest, ShippedExamplesLoadAndSaveByteForByte) {
  for (const char* name : {"vbn.000", "solsys.vbn", "ottetal.vbn"}) {
    // SetDefaults also points the directory away from the temporary one, to the shipped files. As
    // vbndata is a relative path, the test must run from the directory that contains it.
    SetDefaults();
    params.filnavn = name;
    ASSERT_TRUE(LoadDataFile()) << name;
    const std::string original = [&] {
      // Binary mode keeps the bytes as they are on disk, which a comparison of line endings
      // depends on.
      std::ifstream in(std::string("vbndata/") + name, std::ios::binary);
      return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    EXPECT_EQ(FormatDataFile(params), original) << name;
    EXPECT_EQ(original.find('\n'), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace nbody::test
