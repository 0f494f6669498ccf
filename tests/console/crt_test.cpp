// The text console model against a scripted host: windows, colours, the wrap and scroll rules,
// line input and the key queue with its pending scan code.
#include "console/crt.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hosts/scripted_host.h"

namespace {

using console::Screen;

// Reads characters straight from the shared screen in absolute 1-based coordinates, both ends
// included, whatever window is set. Colours are not in the result, so tests that care about them
// compare whole cells.
std::string Row(int row, int from = 1, int to = 80) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text += static_cast<char>(Screen().At(column, row).ch);
  return text;
}

class CrtTest : public ::testing::Test {
 protected:
  // The screen is global and outlives each test's host, so every test depends on Attach clearing
  // what the previous one left.
  void SetUp() override { console::Attach(host); }
  platform::ScriptedHost host;
};

TEST_F(CrtTest, AttachGivesTheHostTheCellsAndAClearedScreen) {
  EXPECT_EQ(host.Text(), &Screen());
  EXPECT_EQ(Screen().At(80, 25), (platform::TextCell{' ', 7, 0}));
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 1);
}

TEST_F(CrtTest, WindowPositionsAreRelativeAndClearingUsesTheColours) {
  console::Window(1, 19, 80, 25);
  console::TextColor(14);
  console::TextBackground(2);
  console::ClrScr();
  EXPECT_EQ(Screen().At(1, 19), (platform::TextCell{' ', 14, 2}));
  EXPECT_EQ(Screen().At(80, 25), (platform::TextCell{' ', 14, 2}));
  EXPECT_EQ(Screen().At(80, 18), (platform::TextCell{' ', 7, 0}));
  EXPECT_EQ(Screen().cursorRow, 19);

  // Row 6 of a window whose top is 19 is screen row 19 + 6 - 1 = 24. WhereX and WhereY stay
  // relative to the window, while the cursor fields of Screen() are absolute.
  console::GotoXY(27, 6);
  console::Write("ab");
  EXPECT_EQ(Row(24, 27, 28), "ab");
  EXPECT_EQ(console::WhereX(), 29);
  EXPECT_EQ(console::WhereY(), 6);
  EXPECT_EQ(Screen().cursorColumn, 29);
  EXPECT_EQ(Screen().cursorRow, 24);

  // Outside the window: ignored.
  console::GotoXY(1, 8);
  console::GotoXY(81, 1);
  console::GotoXY(0, 1);
  EXPECT_EQ(console::WhereX(), 29);
  EXPECT_EQ(console::WhereY(), 6);
}

TEST_F(CrtTest, InvalidWindowIsIgnored) {
  // Only this window is valid. The next three have left beyond right, right beyond column 80, and
  // top 0, and each must leave this one in force.
  console::Window(10, 5, 20, 8);
  console::Window(30, 5, 20, 8);
  console::Window(1, 1, 81, 25);
  console::Window(1, 0, 80, 25);
  // The window's last cell: column 10 + 11 - 1 = 20, row 5 + 4 - 1 = 8. Had a rejected window
  // taken effect, the sums would differ.
  console::GotoXY(11, 4);
  EXPECT_EQ(Screen().cursorColumn, 20);
  EXPECT_EQ(Screen().cursorRow, 8);
  // The window is 11 columns wide, so column 12 is refused and the cursor stays.
  console::GotoXY(12, 1);
  EXPECT_EQ(Screen().cursorColumn, 20);
}

TEST_F(CrtTest, WritingWrapsAtTheRightEdgeAndScrollsBelowTheLastRow) {
  console::Window(1, 1, 80, 20);
  console::TextBackground(1);
  console::ClrScr();
  console::Window(11, 2, 15, 4);  // five columns, three rows
  console::TextBackground(3);
  // The wrap comes as soon as the last column is written, not with the next character. The "o"
  // therefore already scrolls "abcde" away and leaves the cursor at the start of an empty third
  // row.
  console::Write("abcdefghijklmno");  // fills the window exactly, then scrolls
  EXPECT_EQ(Row(2, 11, 15), "fghij");
  EXPECT_EQ(Row(3, 11, 15), "klmno");
  EXPECT_EQ(Row(4, 11, 15), "     ");
  EXPECT_EQ(Screen().At(11, 4).bg, 3);  // the new row in the current background
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 3);
  // Nothing outside the window moved.
  EXPECT_EQ(Screen().At(10, 2), (platform::TextCell{' ', 7, 1}));
  EXPECT_EQ(Screen().At(16, 4), (platform::TextCell{' ', 7, 1}));
}

TEST_F(CrtTest, ControlCharacters) {
  console::Window(1, 1, 80, 3);
  console::Write("abc\rX");
  EXPECT_EQ(Row(1, 1, 3), "Xbc");
  // The cursor is in column 2 after the X, so the first backspace reaches column 1 and the other
  // two do nothing.
  console::Write("\b\b\bY");  // not past column 1
  EXPECT_EQ(Row(1, 1, 3), "Ybc");
  console::Write("\a");
  EXPECT_EQ(console::WhereX(), 2);
  console::Write("\n");  // next row, same column
  EXPECT_EQ(console::WhereX(), 2);
  EXPECT_EQ(console::WhereY(), 2);
  // The line feed kept column 2, so the z lands there with a blank before it.
  console::WriteLn("z");
  EXPECT_EQ(Row(2, 1, 3), " z ");
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 3);
  console::WriteLn("last");  // the line end on the last row scrolls
  EXPECT_EQ(Row(1, 1, 3), " z ");
  EXPECT_EQ(Row(2, 1, 4), "last");
  EXPECT_EQ(console::WhereY(), 3);
}

TEST_F(CrtTest, VersionRisesOnEveryChange) {
  auto version = Screen().version;
  console::Write('a');
  EXPECT_GT(Screen().version, version);
  version = Screen().version;
  console::GotoXY(5, 5);
  EXPECT_GT(Screen().version, version);
}

TEST_F(CrtTest, ReadLineEchoesAndEditsTheLine) {
  console::Window(1, 19, 80, 25);
  console::GotoXY(15, 5);
  // The backspace removes the x from both the line and the screen, so the 3 takes its cell.
  host.Type("12x");
  host.Press({8, 0});
  host.Type("3");
  host.Press({0, platform::scan::kLeft});  // two-byte keys are ignored
  host.Press({9, 0});                      // so are other control keys
  host.Enter();
  EXPECT_EQ(console::ReadLine(), "123");
  EXPECT_EQ(Row(23, 15, 18), "123 ");
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 6);

  // Escape discards everything typed so far. The two blanks after the new text show that the
  // longer echo was erased too.
  host.Type("abc");
  host.Escape();
  host.Type("\x91\x9B");  // code page 865 letters are printable
  host.Enter();
  EXPECT_EQ(console::ReadLine(), "\x91\x9B");
  EXPECT_EQ(Row(24, 1, 4), "\x91\x9B  ");

  host.Enter();
  EXPECT_TRUE(console::ReadLine().empty());
}

TEST_F(CrtTest, ReadLineKeepsAtMost126Characters) {
  // Of 131 typed characters 126 are kept, and the surplus is not echoed either: 80 fill the first
  // row and 46 the second, followed by a blank.
  host.Type(std::string(130, 'a') + "b");
  host.Enter();
  EXPECT_EQ(console::ReadLine(), std::string(126, 'a'));
  EXPECT_EQ(Row(2, 1, 47), std::string(46, 'a') + " ");
}

TEST_F(CrtTest, BackspaceTakesBackAnEchoThatWrapped) {
  // The a and b take columns 79 and 80 and the c wraps to row 2, so the second backspace has to
  // cross back to the row above.
  console::GotoXY(79, 1);
  host.Type("abc");
  host.Press({8, 0});
  host.Press({8, 0});
  host.Enter();
  EXPECT_EQ(console::ReadLine(), "a");
  EXPECT_EQ(Row(1, 79, 80), "a ");
  EXPECT_EQ(Row(2, 1, 1), " ");
}

TEST_F(CrtTest, ReadKeyGivesZeroThenTheScanCode) {
  host.Press({0, platform::scan::kF1});
  host.Type("x");
  EXPECT_FALSE(host.KeysLeft() == 0);
  EXPECT_EQ(console::ReadKey(), 0);
  EXPECT_TRUE(console::KeyPressed());  // the scan code is waiting
  EXPECT_EQ(console::ReadKey(), 59);
  EXPECT_EQ(console::ReadKey(), 'x');
  EXPECT_FALSE(console::KeyPressed());
  EXPECT_EQ(Screen().At(1, 1).ch, ' ');  // no echo
}

TEST_F(CrtTest, KeyPressedTakesNothing) {
  // With 2 as the second argument, the key shows only at the third test. The fourth test still
  // sees it, since testing does not consume it.
  host.Type("q", 2);
  EXPECT_FALSE(console::KeyPressed());
  EXPECT_FALSE(console::KeyPressed());
  EXPECT_TRUE(console::KeyPressed());
  EXPECT_TRUE(console::KeyPressed());
  EXPECT_EQ(console::ReadKey(), 'q');
}

TEST_F(CrtTest, DelayGoesThroughTheHost) {
  console::Delay(65535);
  EXPECT_EQ(host.VirtualMillis(), 65535u);
}

TEST_F(CrtTest, ResetConsoleRestoresTheStartState) {
  console::Window(5, 5, 10, 10);
  console::TextColor(14);
  // Reading only the 0 leaves the scan code pending, which the reset must drop.
  host.Press({0, platform::scan::kUp});
  EXPECT_EQ(console::ReadKey(), 0);
  console::ResetConsole();
  EXPECT_FALSE(console::KeyPressed());
  // Column 80 is out of reach in the six-column window, so getting there proves the full screen is
  // back.
  console::GotoXY(80, 25);
  EXPECT_EQ(console::WhereX(), 80);
  console::Write('a');  // the last cell: the screen scrolls
  EXPECT_EQ(Screen().At(80, 24), (platform::TextCell{'a', 7, 0}));
}

}  // namespace
