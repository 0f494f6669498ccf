// Listing lines kept back as their numbers: at every presentation and at the end the cells and
// the cursor are those of the same lines written at once, over random windows, line lengths
// around the window's width, colours, writes and cursor moves between the lines, and frames due
// at random; and only the lines still visible are formatted.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "console/crt.h"
#include "console/numbers.h"
#include "platform/hosts/scripted_host.h"
#include "tests/common/listing_twin.h"
#include "real6/extended.h"

namespace {

int formats = 0;  // lines formatted

// A line of `index` characters, of a letter chosen by the first value.
void LetterLine(const console::ListingLine& line, console::LineText& text) {
  ++formats;
  const char letter = static_cast<char>('a' + static_cast<int>(line.values[0].AsDouble()) % 26);
  for (int i = 0; i < line.index; ++i) text.Append(i == 0 ? '>' : letter);
}

// One number as the listings write it.
void NumberLine(const console::ListingLine& line, console::LineText& text) {
  ++formats;
  text.Append("t = ");
  text.Append(console::FormatReal(line.values[0], line.width, line.decimals));
}

class ListingDeferralTest : public ::testing::Test {
 protected:
  void SetUp() override { console::Attach(host); }
  void TearDown() override {
    console::DeferLines(true);
    host.SetFrameDueEvery(16);
  }
  platform::ScriptedHost host;
};

// A random session: a window, then lines, with now and then a delay, a key test, a write, a
// cursor move, a colour, a clear or another window.
void RandomSession(unsigned seed) {
  std::mt19937 gen(seed);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  console::ResetConsole();
  const int left = 1 + pick(40), top = 1 + pick(20);
  const int right = pick(3) == 0 ? 80 : left + pick(81 - left);
  const int bottom = top + pick(26 - top);
  console::Window(left, top, right, bottom);
  const int width = right - left + 1;
  const int ops = 50 + pick(400);
  for (int op = 0; op < ops; ++op) {
    const int what = pick(40);
    if (what < 24) {
      // Lengths around multiples of the width, or anything up to three rows of 80.
      const int length = pick(2) ? std::max(0, width * pick(4) + pick(3) - 1) : pick(241);
      console::WriteLnLater({&LetterLine, {static_cast<real6::Extended>(pick(26))}, length, 0, 0});
    } else if (what < 27) {
      console::WriteLnLater(
          {&NumberLine, {1e30_ext * pick(1000)}, 0, pick(30) - 2, pick(12) - 3});
    } else if (what < 31) {
      console::Delay(0);
    } else if (what < 35) {
      console::KeyPressed();
    } else if (what == 35) {
      console::Write(std::string(static_cast<std::size_t>(pick(100)), 'W'));
    } else if (what == 36) {
      console::GotoXY(1 + pick(width), 1 + pick(bottom - top + 1));
    } else if (what == 37) {
      console::TextColor(static_cast<std::uint8_t>(pick(16)));
      console::TextBackground(static_cast<std::uint8_t>(pick(8)));
    } else if (what == 38) {
      if (pick(4) == 0) console::ClrScr();
      else console::Delay(1);
    } else {
      console::Window(left, top + pick(bottom - top + 1), right, bottom);
    }
  }
}

TEST_F(ListingDeferralTest, RandomSessionsShowTheCellsOfLinesWrittenAtOnce) {
  std::uint64_t presentations = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const int oneIn = static_cast<int>(seed % 4) == 0 ? 0 : static_cast<int>(seed % 7) * 5 + 1;
    presentations += vomber::test::CompareListings(
        host, "seed " + std::to_string(seed),
        [&] {
          if (oneIn == 0) host.SetFrameDueEvery(0);
          else host.SetFrameDueRandomly(seed, oneIn);
          host.Type("x", 1 << 30);
        },
        [&] { RandomSession(seed); });
    if (HasFailure()) return;
  }
  EXPECT_GT(presentations, 2000u);
}

// Edge windows: one row, one column, the whole screen; lines of exactly the width, empty lines.
TEST_F(ListingDeferralTest, EdgeWindowsAndLinesOfTheWidth) {
  struct Case {
    int left, top, right, bottom, length, lines;
  };
  const Case cases[] = {{1, 1, 80, 25, 80, 30},  {1, 1, 80, 25, 0, 60},  {5, 25, 80, 25, 76, 3},
                        {40, 3, 40, 9, 1, 20},   {40, 3, 40, 9, 0, 4},   {1, 10, 20, 12, 41, 7},
                        {1, 1, 80, 25, 240, 9},  {1, 24, 80, 25, 79, 2}, {3, 2, 79, 24, 154, 13}};
  for (const Case& c : cases) {
    for (const int oneIn : {0, 1, 3}) {
      vomber::test::CompareListings(
          host,
          "window " + std::to_string(c.left) + "," + std::to_string(c.top) + " length " +
              std::to_string(c.length),
          [&] {
            if (oneIn == 0) host.SetFrameDueEvery(0);
            else host.SetFrameDueRandomly(7, oneIn);
            host.Type("x");
          },
          [&] {
            console::ResetConsole();
            console::Write("old text across the screen, longer than some of the windows here");
            console::Window(c.left, c.top, c.right, c.bottom);
            for (int i = 0; i < c.lines; ++i) {
              console::WriteLnLater({&LetterLine, {static_cast<real6::Extended>(i)}, c.length, 0, 0});
              console::Delay(0);
              console::KeyPressed();
            }
            console::ReadKey();
          });
    }
  }
}

// The point of it: a long listing formats about a window's worth of lines per presentation.
TEST_F(ListingDeferralTest, OnlyTheLinesThatCanBeSeenAreFormatted) {
  host.SetFrameDueEvery(1000);
  formats = 0;
  for (int i = 0; i < 100000; ++i) {
    console::WriteLnLater({&LetterLine, {static_cast<real6::Extended>(i)}, 60, 0, 0});
    console::Delay(0);
    console::KeyPressed();
  }
  EXPECT_LT(formats, 100000 / 1000 * 2 * 25);
  EXPECT_EQ(console::Screen().At(1, 24).ch, '>');
  EXPECT_EQ(console::Screen().At(2, 24).ch, 'a' + 99999 % 26);
}

}  // namespace
