// The information screen and the printout of vomber3 against the scripted host.
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "threebody/info.h"

namespace threebody::test {
namespace {

// Drives the information menu with scripted keys and checks three outcomes: the screen rows, the
// stored information text and what reached the printer. Play stops when the script is used up,
// which leaves the menu standing at whatever it was waiting for, so a test can read the screen
// there. Tests that need the menu to finish use RunToReturn and must script the ENTER that leaves
// it. Printed output is one string, cut up by PrintedLines before its lines are compared by index.
class InfoTest : public ScreenTest {
 protected:
  void Play(std::string_view keys) {
    host.Type(keys);
    RunUntilScriptEnds([] { InfoMenu(); });
  }
};

// Text after the last "\r\n" is dropped and empty lines are kept, so "a\r\n\r\nb" gives "a" and
// "".
std::vector<std::string> PrintedLines(const std::string& printed) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = printed.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(printed.substr(start, end - start));
  return lines;
}

TEST_F(InfoTest, ScreenCellByCell) {
  Play("");
  EXPECT_EQ(Row(1), Expected({{15, "*** Information og udskrift af data for 3 Vomber ***"}}));
  EXPECT_EQ(Row(4), Expected({{5, "Information om data:"}}));
  EXPECT_EQ(Row(6), Expected({{5, "Basisdata"}}));
  for (int row : {2, 3, 5, 7, 18, 19, 23, 25}) EXPECT_EQ(Row(row), Blank()) << row;
  EXPECT_EQ(Row(20), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Start print"}}));
  EXPECT_EQ(Row(22), Expected({{2, "<2>     Ny information om data"}}));
  EXPECT_EQ(Row(24), Expected({{50, "< >...?"}}));
  EXPECT_EQ(Bg(1, 18), 1);
  EXPECT_EQ(Bg(1, 19), 2);
}

TEST_F(InfoTest, NewInformationPromptKeepsSixtyFiveCharacters) {
  // The script ends right after the choice, so the prompt is still on the screen with the cursor
  // where input starts.
  Play("2");
  EXPECT_EQ(Row(21), Expected({{5, "Skriv information om data (max 65 tegn):"}}));
  EXPECT_EQ(Row(24), Expected({{27, "(ENTER uden input = skip input)"}}));
  EXPECT_EQ(console::Screen().cursorColumn, 5);
  EXPECT_EQ(console::Screen().cursorRow, 23);
  const std::string seventy = std::string(60, 'a') + "bcdefghijk";
  // The first ENTER ends the input and the second leaves the menu. Of the 70 characters the first
  // 65 stay, that is 60 times a and then "bcdef"; "ghijk" is lost.
  host.Type("2" + seventy + "\r\r");
  RunToReturn([] { InfoMenu(); });
  EXPECT_EQ(params.info.view(), seventy.substr(0, 65));
  // ENTER keeps the old text, padded to 65 characters.
  params.info = "kort";
  host.Type("2\r\r");
  RunToReturn([] { InfoMenu(); });
  EXPECT_EQ(params.info.view(), "kort" + std::string(61, ' '));
}

TEST_F(InfoTest, PrintoutOfTheDefaults) {
  host.Type("1\r");
  RunToReturn([] { InfoMenu(); });
  const std::string& printed = host.Printed();
  const std::vector<std::string> lines = PrintedLines(printed);
  // An ASSERT, because the lines below are read by index and a shorter printout would be read past
  // its end.
  ASSERT_EQ(lines.size(), 44u);  // 43 lines and the one that holds the form feed
  EXPECT_EQ(lines[43], "\f");
  // Checked on the raw text, since PrintedLines would not show anything that followed the last
  // line end.
  EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "                          *** Data for 3 Vomber ***");
  EXPECT_EQ(lines[4], "  Bibliotek: vb3data");
  EXPECT_EQ(lines[5], "  Filnavn: vb3.000");
  // The information text is printed at its full 65 characters: 9 of "Basisdata" and 56 spaces.
  EXPECT_EQ(lines[6], "  Basisdata" + std::string(56, ' '));
  EXPECT_EQ(lines[9], "     (x1,y1)  =  (    -0.500,     0.000)");
  EXPECT_EQ(lines[11], "     (x3,y3)  =  (    -0.700,     0.000)");
  // The stored velocity is about -9.60675, which three decimals round to -9.607.
  EXPECT_EQ(lines[15], "   (vx3,vy3)  =  (     0.000,    -9.607)");
  EXPECT_EQ(lines[17], "          m1  =      1.000");
  EXPECT_EQ(lines[23], "       rmin3  =      0.010");
  EXPECT_EQ(lines[25], "       fmrk1  =      1");
  EXPECT_EQ(lines[27], "       fmrk3  =      0");
  EXPECT_EQ(lines[28], "       fgraf  =      1");
  EXPECT_EQ(lines[29], "      fksrel  =      0");
  EXPECT_EQ(lines[31], "      tstart  =      0.000");
  EXPECT_EQ(lines[33], "          dt  =      0.001");
  EXPECT_EQ(lines[35], "        xmin  =     -1.500        xmax  =      1.500");
  EXPECT_EQ(lines[36], "        ymin  =     -1.125");
  EXPECT_EQ(lines[37], "         xr1  =     -0.500");
  EXPECT_EQ(lines[38], "         fyx  =      0.750");
  EXPECT_EQ(lines[40], "     talfelt  =     10");
  EXPECT_EQ(lines[42], "       sinke  =     20");
  for (int empty : {2, 3, 7, 8, 12, 16, 20, 24, 30, 34, 39}) EXPECT_EQ(lines[empty], "") << empty;
}

TEST_F(InfoTest, FlagsPrintInTheirOwnOrder) {
  // Both values differ from the defaults (fgraf 1, fksrel 0), so neither line can pass by showing
  // a default or the other flag.
  params.fksrel = 2;
  params.fgraf = 0;
  host.Type("1\r");
  RunToReturn([] { InfoMenu(); });
  const std::vector<std::string> lines = PrintedLines(host.Printed());
  EXPECT_EQ(lines[28], "       fgraf  =      0");
  EXPECT_EQ(lines[29], "      fksrel  =      2");
}

TEST_F(InfoTest, AbsentPrinterIsReportedAndNothingPrinted) {
  host.SetPrinterConnected(false);
  // No key follows the choice, so the message is still waiting for its ENTER when row 22 is read.
  Play("1");
  EXPECT_EQ(Row(22), Expected({{5, "Printer er ikke tilsluttet, tast <ENTER>"}}));
  EXPECT_EQ(host.Printed(), "");
}

// The key that closes the message (and lands in key) is one pressed after it showed.
TEST_F(InfoTest, TheKeyThatClosesThePrinterMessageIsOnePressedAfterIt) {
  host.SetPrinterConnected(false);
  // These two keys arrive during the print attempt and go in a single discard, so z is the first
  // key the message can take.
  host.TypeWhilePrinting("ab");
  Play("1z");
  EXPECT_EQ(host.TypeaheadDiscards(), 1);
  EXPECT_EQ(params.key, 'z');
  // The job name carries the data file's name, and the job is recorded even though no printer is
  // connected.
  EXPECT_EQ(host.PrinterJobNames(), std::vector<std::string>{"vomber3 - vb3.000"});
}

TEST_F(InfoTest, PrinterFailingHalfwayIsReportedTheSameWay) {
  host.FailPrinterFromWrite(10);
  Play("1");
  EXPECT_EQ(Row(22), Expected({{5, "Printer er ikke tilsluttet, tast <ENTER>"}}));
  // The ten lines that got through before the failure stay printed; only the rest is missing.
  EXPECT_EQ(PrintedLines(host.Printed()).size(), 10u);
  const std::string info(params.info.view());
  // Only ENTER is pressed on this second visit, so no new text is asked for and info must come out
  // as it went in.
  host.Type("\r\r");
  RunToReturn([] { InfoMenu(); });
  EXPECT_EQ(params.info.view(), info);
}

}  // namespace
}  // namespace threebody::test
