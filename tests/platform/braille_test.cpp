// The braille picture: its place in terminals of several shapes, every lit pixel keeping its dot,
// the majority colour of a cell, and the remembered texts shown only while the pixels show them.
#include "platform/terminal/braille.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::BrailleLayout;
using platform::BrailleRenderer;
using platform::FitBraille;
using platform::Framebuffer;

void Set(Framebuffer& fb, int x, int y, std::uint8_t c) { fb.pixels[static_cast<std::size_t>(y) * fb.width + x] = c; }

TEST(Braille, PictureIsFourToThreeCentred) {
  struct Case {
    int columns, rows;
    BrailleLayout expected;
  };
  const Case cases[] = {
      {80, 25, {6, 0, 67, 25, 133, 100}},     // the usual terminal: height decides
      {100, 30, {10, 0, 80, 30, 160, 120}},   // larger, still height-bound
      {40, 50, {0, 17, 40, 15, 80, 60}},      // tall and narrow: width decides
      {1, 1, {0, 0, 1, 1, 2, 1}},             // degenerate, still a picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitBraille(c.columns, c.rows), c.expected) << c.columns << "x" << c.rows;
  }
}

TEST(Braille, EveryLitPixelKeepsItsDot) {
  Framebuffer fb;
  const BrailleLayout layout = FitBraille(80, 25);
  BrailleRenderer r;
  Set(fb, 0, 0, 15);
  Set(fb, 639, 479, 9);
  r.Render(fb, layout);
  const auto& cells = r.Cells();
  EXPECT_EQ(cells.front().dots, 0x01);  // top-left dot
  EXPECT_EQ(cells.front().color, 15);
  EXPECT_EQ(cells.back().dots, 0x40);  // bottom-left dot: the picture is 133 dots wide
  EXPECT_EQ(cells.back().color, 9);
  int lit = 0;
  for (const auto& cell : cells) lit += cell.dots != 0;
  EXPECT_EQ(lit, 2);

  // A one-pixel line on any row, shrunk about 5:1, stays an unbroken row of dots.
  for (int y : {1, 2, 3, 4, 5, 239, 478}) {
    Framebuffer line;
    for (int x = 0; x < 640; ++x) Set(line, x, y, 10);
    r.Render(line, layout);
    const int row = y * layout.dotsHigh / 480 / 4;
    for (int c = 0; c < layout.columns; ++c) {
      EXPECT_NE(r.Cells()[row * layout.columns + c].dots, 0) << "y " << y << " column " << c;
    }
  }
}

TEST(Braille, CellTakesTheMajorityColourOfItsLitPixels) {
  Framebuffer fb;
  const BrailleLayout layout = FitBraille(80, 25);
  for (int x = 0; x < 3; ++x) Set(fb, x, 0, 12);
  Set(fb, 0, 1, 9);
  BrailleRenderer r;
  r.Render(fb, layout);
  EXPECT_EQ(r.Cells()[0].color, 12);
  // Rendering again starts from clean counts.
  Framebuffer other;
  Set(other, 0, 1, 9);
  r.Render(other, layout);
  EXPECT_EQ(r.Cells()[0].color, 9);
  EXPECT_EQ(r.Cells()[0].dots, 0x01);
}

TEST(Braille, TextsShowOnlyWhileThePixelsShowThem) {
  Framebuffer fb;
  const BrailleLayout layout = FitBraille(80, 25);
  fb.labels = {{300, 200, 14, "t = 1"}};
  // The glyphs' pixels: something of colour 14 in every character box but the blank's.
  for (int i : {0, 2, 4}) Set(fb, 300 + 8 * i + 3, 203, 14);
  BrailleRenderer r;
  r.PlaceLabels(fb, layout);
  // The blanks come with the text, since the rest of it shows.
  ASSERT_EQ(r.Labels().size(), 5u);
  EXPECT_EQ(r.Labels()[1].ch, ' ');
  EXPECT_EQ(r.Labels()[0].column, 300 * 133 / 640 / 2);
  EXPECT_EQ(r.Labels()[0].row, 204 * 100 / 480 / 4);
  EXPECT_EQ(r.Labels()[0].ch, 't');
  EXPECT_EQ(r.Labels()[2].ch, '=');
  EXPECT_EQ(r.Labels()[4].ch, '1');
  EXPECT_EQ(r.Labels()[4].color, 14);

  // Rendered first, the glyphs' own dots go; a dot beside the text stays.
  Set(fb, 200, 203, 9);
  r.Render(fb, layout);
  r.PlaceLabels(fb, layout);
  const int row = 203 * 100 / 480 / 4;
  EXPECT_EQ(r.Cells()[row * layout.columns + (300 + 3) * 133 / 640 / 2].dots, 0);
  EXPECT_NE(r.Cells()[row * layout.columns + 200 * 133 / 640 / 2].dots, 0);

  // A frame line behind the blank does not show through it: the blank is part of the text.
  Set(fb, 300 + 8 + 3, 204, 15);
  r.Render(fb, layout);
  r.PlaceLabels(fb, layout);
  ASSERT_EQ(r.Labels().size(), 5u);
  EXPECT_EQ(r.Labels()[1].ch, ' ');
  EXPECT_EQ(r.Labels()[1].column, r.Labels()[0].column + 1);
  EXPECT_EQ(r.Cells()[row * layout.columns + (300 + 8 + 3) * 133 / 640 / 2].dots, 0);
  Set(fb, 300 + 8 + 3, 204, 0);

  // The blanks in front of a right-aligned number are padding: they do not cover the number
  // just before it, whose eight-pixel characters take less than a cell each here.
  Framebuffer axis;
  axis.labels = {{100, 300, 15, "    -1.500"}, {100 + 72, 300, 15, "    -1.000"}};
  for (int i = 4; i < 10; ++i) {
    Set(axis, 100 + 8 * i + 3, 303, 15);
    Set(axis, 172 + 8 * i + 3, 303, 15);
  }
  r.Render(axis, layout);
  r.PlaceLabels(axis, layout);
  std::string shown(layout.columns, ' ');
  for (const platform::LabelGlyph& g : r.Labels()) shown[static_cast<std::size_t>(g.column)] = static_cast<char>(g.ch);
  EXPECT_NE(shown.find("-1.500"), std::string::npos) << shown;
  EXPECT_NE(shown.find("-1.000"), std::string::npos) << shown;

  // Wiped in the background colour: the pixels are gone, and so is the text.
  for (int i : {0, 2, 4}) Set(fb, 300 + 8 * i + 3, 203, 0);
  fb.labels.push_back({300, 200, 0, "t = 1"});
  r.PlaceLabels(fb, layout);
  EXPECT_TRUE(r.Labels().empty());
}

}  // namespace

namespace {

// A body's place fills its whole cell in its colour, larger than the single dot of its trail
// pixel; a place outside the picture marks nothing.
TEST(Braille, BodyPlacesFillTheirCells) {
  Framebuffer fb;
  const BrailleLayout layout = FitBraille(80, 25);
  Set(fb, 320, 240, 12);  // the body's trail pixel, one dot
  Set(fb, 100, 100, 9);   // another body's pixel, without a place
  platform::BodyPlaces places;
  places.count = 2;
  places.at[0] = {320.5F, 240.5F, 12, 1};
  places.at[1] = {-5.0F, 10.0F, 14, 2};
  BrailleRenderer r;
  r.Render(fb, layout);
  const auto cellAt = [&](int x, int y) {
    return r.Cells()[static_cast<std::size_t>(y * layout.dotsHigh / 480 / 4) * layout.columns + x * layout.dotsWide / 640 / 2];
  };
  const int before = __builtin_popcount(cellAt(320, 240).dots);
  EXPECT_EQ(before, 1);
  r.MarkPlaces(fb, layout, places);
  EXPECT_EQ(cellAt(320, 240).dots, 0xFF);
  EXPECT_EQ(cellAt(320, 240).color, 12);
  EXPECT_EQ(__builtin_popcount(cellAt(100, 100).dots), 1) << "no place, no mark";
  int full = 0;
  for (const auto& cell : r.Cells()) full += cell.dots == 0xFF;
  EXPECT_EQ(full, 1);
}

}  // namespace
