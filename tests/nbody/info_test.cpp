// The information screen and the printout of vombern against the scripted host: the screen cell
// by cell, the 65-character text, the whole printout of one body, printer failures.
#include "nbody/info.h"

#include <string>
#include <vector>

#include "nbody/data_files.h"
#include "screen_fixture.h"

namespace nbody::test {
namespace {

class InfoTest : public ScreenTest {
 protected:
  // Queues the keys first and then enters InfoMenu afresh, running it until they are used up. What
  // a test checks afterwards is therefore the screen on which the menu was left waiting for its
  // next key.
  void Play(std::string_view keys) {
    host.Type(keys);
    RunUntilScriptEnds([] { InfoMenu(); });
  }
};

// 9 letters and 56 blanks make the full 65 characters, so the padding is compared too, on the
// screen and in the printout.
const std::string kBasisdata = "Basisdata" + std::string(56, ' ');

TEST_F(InfoTest, ScreenCellByCell) {
  Play("");
  EXPECT_EQ(Row(1), Expected({{15, "*** Information og udskrift af data for N Vomber ***"}}));
  EXPECT_EQ(Row(4), Expected({{5, "Information om data:"}}));
  EXPECT_EQ(Row(6), Expected({{5, kBasisdata}}));
  for (int row : {2, 3, 5, 7, 18, 19, 23, 25}) EXPECT_EQ(Row(row), Blank()) << row;
  EXPECT_EQ(Row(20), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Start print"}}));
  EXPECT_EQ(Row(22), Expected({{2, "<2>     Ny information om data"}}));
  EXPECT_EQ(Row(24), Expected({{50, "< >...?"}}));
  EXPECT_EQ(Bg(5, 6), 1);
  EXPECT_EQ(Bg(5, 24), 2);
}

TEST_F(InfoTest, NewTextPromptLayout) {
  // No text follows the 2, so the run stops with the prompt still open and the cursor where typing
  // would begin.
  Play("2");
  EXPECT_EQ(Row(19), Blank());
  EXPECT_EQ(Row(21), Expected({{5, "Skriv information om data (max 65 tegn):"}}));
  EXPECT_EQ(Row(23), Blank());
  EXPECT_EQ(Row(24), Expected({{27, "(ENTER uden input = skip input)"}}));
  EXPECT_EQ(console::Screen().cursorColumn, 5);
  EXPECT_EQ(console::Screen().cursorRow, 23);
}

TEST_F(InfoTest, SeventyCharactersKeepTheFirstSixtyFive) {
  // 60 + 10 = 70 characters. The first 65 end in "bcdef" and "ghijk" is lost; the differing
  // letters show that the cut is at the end.
  const std::string typed = std::string(60, 'a') + "bcdefghijk";
  Play("2" + typed + "\r");
  EXPECT_EQ(params.info.view(), typed.substr(0, 65));
  EXPECT_EQ(Row(6), Expected({{5, typed.substr(0, 65)}}));
}

TEST_F(InfoTest, ShortTextIsPaddedAndEmptyInputKeepsTheOldText) {
  // The byte 0x9B counts as one character, so the text is 9 long and 56 blanks fill it to 65. The
  // hex escape stops before the n, which is no hex digit.
  Play("2Sol og \x9Bn\r");
  EXPECT_EQ(params.info.view(), "Sol og \x9Bn" + std::string(56, ' '));
  params.info = "kort";
  // The 2 opens the prompt, the first Enter is the empty input and the second leaves the menu,
  // which is why this run must end by returning.
  host.Type("2\r\r");
  RunToReturn([] { InfoMenu(); });
  // The old text survives but still comes out at full length: 4 + 61 = 65.
  EXPECT_EQ(params.info.view(), "kort" + std::string(61, ' '));
}

// One printed line with its line end; without an argument, an empty line.
std::string L(std::string_view s = {}) { return std::string(s) + "\r\n"; }

TEST_F(InfoTest, PrintoutOfOneBody) {
  params.N = 1;
  Play("1");
  const std::string expected =
      L() + L("                          *** Data for N Vomber ***") + L() + L() +
      L("  Bibliotek: vbndata") + L("  Filnavn: vbn.000") + L("  " + kBasisdata) + L() + L() +
      L("    (x,y)( 1) = (     0.000,     0.000)") + L() +
      L("  (vx,vy)( 1) = (     0.000,     0.000)") + L() +
      L("        m( 1) =      1.000") + L() +
      L("     rmin( 1) =      0.050") + L() +
      L("            N =      1") + L() +
      L("         fmrk =      0") + L("        fgraf =      1") + L() +
      L("       tstart =      0.000") + L("        tstop =   1000.000") + L("           dt =      0.010") + L() +
      L("         xmin =    -20.000         xmax =     20.000") +
      L("         ymin =    -15.000") + L("          fyx =      0.750") + L() +
      L("      talfelt =     10") + L("       taldec =      3") + L("        sinke =      0") + L() +
      L("     xrafmin  =    -10.000     xrafmax  =     10.000") +
      L("     vrafmin  =     -2.000     vrafmax  =      2.000") +
      L("     mrafmin  =      0.000     mrafmax  =      1.000") + L("\f");
  EXPECT_EQ(host.Printed(), expected);
  EXPECT_EQ(Row(22), Expected({{2, "<2>     Ny information om data"}}));  // back at the menu
}

TEST_F(InfoTest, DefaultPrintoutHasFourteenLinesInEachBodyBlock) {
  Play("1");
  const std::string& out = host.Printed();
  EXPECT_NE(out.find(L("    (x,y)( 1) = (     0.000,     0.000)")), std::string::npos);
  // Body 2 circles at radius 1 once per time unit, so its speed is 2 pi, printed as 6.283.
  EXPECT_NE(out.find(L("  (vx,vy)( 2) = (     0.000,     6.283)")), std::string::npos);
  EXPECT_NE(out.find(L("     rmin(14) =      0.050") + L() + L("            N =     14")), std::string::npos);
  std::size_t lines = 0;
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++lines;
  // Each of the four blocks (position, velocity, mass, minimum distance) has one line per body, 56
  // for 14 bodies. The other 34 do not depend on N: headings, parameters, empty lines and the
  // closing form feed line. That makes 90.
  EXPECT_EQ(lines, 4u * 14u + 34u);
}

TEST_F(InfoTest, NegativeDecimalsPrintScientific) {
  params.N = 1;
  // The number still fills ten columns, as 1.000 does with three decimals; only its notation
  // changes.
  params.taldec = -1;
  Play("1");
  EXPECT_NE(host.Printed().find(L("        m( 1) =  1.0E+0000")), std::string::npos);
}

TEST_F(InfoTest, AbsentPrinterIsReportedAndNothingPrinted) {
  host.SetPrinterConnected(false);
  Play("1");
  EXPECT_EQ(Row(22), Expected({{5, "Printer er ikke tilsluttet, tast <ENTER>"}}));
  EXPECT_EQ(Row(20), Blank());
  EXPECT_EQ(host.Printed(), "");
  // The first failed write ends the printout; the remaining lines are not tried.
  EXPECT_EQ(host.PrinterWrites(), 1);
  Play("1\r");  // a key goes on to the menu again
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Start print"}}));
}

// Keys typed while the printer kept the program waiting are dropped once the message shows:
// only a key pressed after it closes it, and printing goes on working after that.
TEST_F(InfoTest, OnlyAKeyPressedAfterThePrinterMessageClosesIt) {
  host.SetPrinterConnected(false);
  // Were these two kept, the first would close the message and the second would leave the menu.
  host.TypeWhilePrinting("\r\r");
  Play("1");
  EXPECT_EQ(host.TypeaheadDiscards(), 1);
  EXPECT_EQ(Row(22), Expected({{5, "Printer er ikke tilsluttet, tast <ENTER>"}}));
  EXPECT_EQ(host.KeysLeft(), 0u);  // the message still waits for its key
  host.SetPrinterConnected(true);
  Play("1");
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Start print"}}));
  EXPECT_EQ(host.Printed().substr(0, 2), "\r\n");
  // The form feed is printed as a line of its own, so a complete printout ends in these three
  // characters.
  EXPECT_EQ(host.Printed().substr(host.Printed().size() - 3), "\f\r\n");
}

// Each printout is a job named after the program and the data file.
TEST_F(InfoTest, PrintoutJobIsNamedAfterTheDataFile) {
  params.filnavn = "sol\x9B.vbn";
  Play("1");
  EXPECT_EQ(host.PrinterJobNames(), std::vector<std::string>{"vombern - sol\u00f8.vbn"});
}

TEST_F(InfoTest, PrinterFailingHalfwayIsReportedAndKeepsTheData) {
  const std::string before = FormatDataFile(params);
  // The earlier writes succeed, so part of the text is out when the failure comes.
  host.FailPrinterFromWrite(6);
  Play("1");
  EXPECT_EQ(Row(22), Expected({{5, "Printer er ikke tilsluttet, tast <ENTER>"}}));
  EXPECT_FALSE(host.Printed().empty());
  // The form feed belongs to the last line, so its absence shows that the printout stopped early.
  EXPECT_EQ(host.Printed().find('\f'), std::string::npos);
  EXPECT_EQ(FormatDataFile(params), before);
}

}  // namespace
}  // namespace nbody::test
