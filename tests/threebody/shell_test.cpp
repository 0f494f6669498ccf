// The shell of vomber3 against the scripted host: the main menu cell by cell, its dispatch, the
// exit confirmation's answers and the graphics start failure.
#include "threebody/shell.h"

#include <cctype>
#include <string>

#include "screen_fixture.h"
#include "threebody/data_files.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace threebody::test {
namespace {

// Drives the whole program through its keyboard: a test queues keys on the scripted host, starts
// RunProgram and then reads the text screen, the cursor and params. Where the program should still
// be waiting, the run ends when it asks for a key the script no longer has, so the screen checked
// is the one at that wait; where it should leave by itself, the run must return. ExpectMainMenu is
// the shared check that control is back at the main menu.
class ShellTest : public ScreenTest {};

// The row checks together cover all 25 rows, so a leftover from another screen fails in whichever
// row it stands.
void ExpectMainMenu() {
  const std::string minus(80, '-');
  EXPECT_EQ(Row(1), Expected({{33, "*** 3 Vomber ***"}}));
  EXPECT_EQ(Row(2), Blank());
  // \x91 is æ in code page 865. The escape ends before the g because g is no hex digit; a letter
  // from a to f there would be read as part of it.
  EXPECT_EQ(Row(3), Expected({{5, "Simulering af tre vombers bev\x91gelse under tyngdekraften"}}));
  EXPECT_EQ(Row(4), Expected({{29, "Et program til en l\x91rebogsserie i fysik"}}));
  EXPECT_EQ(Row(5), minus);
  EXPECT_EQ(Row(7), Expected({{15, "<ESC>  Forlad programmet"}}));
  EXPECT_EQ(Row(9), Expected({{15, "<1>    Simulering"}}));
  EXPECT_EQ(Row(11), Expected({{15, "<2>    Data1: Vombe-parametre"}}));
  EXPECT_EQ(Row(13), Expected({{15, "<3>    Data2: Flag, KS, m.m."}}));
  EXPECT_EQ(Row(15), Expected({{15, "<4>    Information og udskrift af data"}}));
  EXPECT_EQ(Row(17), Expected({{15, "<5>    Datafiler"}}));
  EXPECT_EQ(Row(19), Expected({{48, "< >...?"}}));
  for (int row : {2, 6, 8, 10, 12, 14, 16, 18, 20, 24}) EXPECT_EQ(Row(row), Blank()) << row;
  EXPECT_EQ(Row(21), minus);
  EXPECT_EQ(Row(22), Expected({{2, "Taster under  <1> Simulering:"}, {40, "ENTER    : afbryder"}}));
  EXPECT_EQ(Row(23), Expected({{40, "MELLEMRUM: pause + tid / forts\x91t"}}));
  EXPECT_EQ(Row(25), Expected({{2, "L\x91s ORVELIN.DOC og VOMBER3.DOC"}}));
  // The prompt is 7 characters from column 48, so the cursor rests at 48 + 7 = 55.
  EXPECT_EQ(console::Screen().cursorColumn, 55);
  EXPECT_EQ(console::Screen().cursorRow, 19);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(Fg(1, row), 14) << row;
    EXPECT_EQ(Bg(80, row), 0) << row;
  }
}

TEST_F(ShellTest, MainMenuCellByCell) {
  RunUntilScriptEnds([] { RunProgram(); });
  ExpectMainMenu();
}

TEST_F(ShellTest, OtherKeysOnlyRedrawTheMenu) {
  // 0 and 6 lie just outside the choices 1 to 5.
  host.Type("x06 \r");
  RunUntilScriptEnds([] { RunProgram(); });
  ExpectMainMenu();
}

TEST_F(ShellTest, ExitQuestionStandsAtTenTenWithTheCursorBehindIt) {
  host.Escape();
  RunUntilScriptEnds([] { RunProgram(); });
  EXPECT_EQ(Row(10), Expected({{10, "Vil du forlade programmet? (j/n) "}}));
  for (int row : {1, 9, 11, 19, 25}) EXPECT_EQ(Row(row), Blank()) << row;
  // The question is 33 characters with its closing space: 10 + 33 = 43.
  EXPECT_EQ(console::Screen().cursorColumn, 43);
  EXPECT_EQ(console::Screen().cursorRow, 10);
}

struct Answer {
  const char* typed;
  bool ends;
};

// Only the parameter interface is added, since ShellTest already brings the test base class;
// TestWithParam would bring it a second time.
class ExitAnswerTest : public ShellTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(ExitAnswerTest, OnlyAnAnswerBeginningWithJEnds) {
  // Data 2 toggles fgraf first, so that "unchanged" means the changed set survives.
  host.Type("315");
  // These two ENTERs lead back to the main menu, where the ESC then raises the exit question.
  host.Enter();
  host.Enter();
  host.Escape();
  host.Type(GetParam().typed);
  host.Enter();
  int code = -1;
  if (GetParam().ends) {
    RunToReturn([&] { code = RunProgram(); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Rows(1, 25), BlankRows(1, 25));
  } else {
    RunUntilScriptEnds([&] { code = RunProgram(); });
    ExpectMainMenu();
  }
  EXPECT_EQ(params.fgraf, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitAnswerTest,
                         ::testing::Values(Answer{"j", true}, Answer{"J", true}, Answer{"ja", true},
                                           Answer{"n", false}, Answer{"", false},
                                           Answer{" j", false}, Answer{"x", false}),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                           // Test names must be unique and hold only letters, digits and
                           // underscores. The index keeps them apart, so the empty answer becomes
                           // "answer4_" and " j" becomes "answer5__j".
                           std::string name = "answer" + std::to_string(info.index) + "_";
                           for (const char* c = info.param.typed; *c != 0; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST_F(ShellTest, RefusedExitKeepsEveryValue) {
  SetDefaults();
  // The data file's text serves as a snapshot, comparing all the values it holds at once.
  const std::string before = FormatDataFile(params);
  host.Escape();
  host.Type("n");
  host.Enter();
  RunUntilScriptEnds([] { RunProgram(); });
  EXPECT_EQ(FormatDataFile(params), before);
  EXPECT_EQ(params.key, 'n');
  ExpectMainMenu();
}

TEST_F(ShellTest, TwoCharacterKeyIsTwoPassesOfTheMenu) {
  host.Press({0, '3'});  // the scan code after the 0 is a key of its own: Data 2
  RunUntilScriptEnds([] { RunProgram(); });
  EXPECT_EQ(Row(1), Expected({{27, "*** Data 2 for 3 Vomber ***"}}));
}

TEST_F(ShellTest, OneRunsTheSimulationAndReturnsToTheMenu) {
  host.Type("322");  // Data 2, time, tstop: a short run
  // The first ENTER ends the number, the other two leave the menus.
  host.Type("0.05\r\r\r");
  host.Type("1");
  host.Type("x", 1 << 30);  // seen only by the wait at the end of the run
  RunUntilScriptEnds([] { RunProgram(); });
  // Steps of 0.001 up to 0.05 make 50, with one key test each.
  EXPECT_EQ(host.Polls(), 50u);
  EXPECT_FALSE(plot::Device().graphicsMode);
  EXPECT_NEAR_EXT(params.stopdata.t, 0.05_ext, 1e-9);
  EXPECT_EQ(params.tstart, 0.0_ext);  // a run leaves the start data alone
  ExpectMainMenu();
}

TEST_F(ShellTest, GraphicsErrorEndsBeforeTheMenu) {
  host.SetAdapter(platform::GraphicsAdapter::None);
  // Never read: the count of 1 at the end shows that the program stopped without asking for a key.
  host.Type("2");
  int code = -1;
  RunToReturn([&] { code = RunProgram(); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Row(1), Expected({{1, "Graphics error:Graphics hardware not detected"}}));
  EXPECT_EQ(Rows(2, 25), BlankRows(2, 25));
  EXPECT_EQ(host.KeysLeft(), 1u);
}

TEST_F(ShellTest, GraphicsStartSetsTheEraseColour) {
  // Any value but 0 will do, so that the 0 found afterwards must have been set by the run.
  params.bkcol = 9;
  host.Escape();
  host.Type("j");
  host.Enter();
  RunToReturn([] { RunProgram(); });
  EXPECT_EQ(params.bkcol, 0);
  EXPECT_FALSE(plot::Device().graphicsMode);
}

}  // namespace
}  // namespace threebody::test
