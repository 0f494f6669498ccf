// The text screen as a picture: each cell is its glyph in its colours, rows doubled.
#include "font/text_picture.h"

#include <gtest/gtest.h>

#include "font/glyphs.h"

namespace {

TEST(TextScreenPicture, EachCellIsItsGlyphInItsColoursWithRowsDoubled) {
  platform::TextScreen screen;
  screen.At(1, 1) = {'A', 14, 1};
  screen.At(80, 25) = {0x9b, 15, 2};  // ø in code page 865, bottom right
  const platform::Framebuffer picture = font::TextScreenPicture(screen);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  for (const auto& [column, row, cell] :
       {std::tuple{1, 1, screen.At(1, 1)}, std::tuple{80, 25, screen.At(80, 25)}}) {
    const font::Glyph& glyph = font::GlyphOf(cell.ch);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool lit = (glyph[static_cast<std::size_t>(y / 2)] >> (7 - x)) & 1;
        EXPECT_EQ(picture.At((column - 1) * 8 + x, (row - 1) * 16 + y), lit ? cell.fg : cell.bg)
            << column << "," << row << " pixel " << x << "," << y;
      }
  }
  EXPECT_EQ(picture.At(8, 0), 0);  // a blank default cell: its black background
}

}  // namespace
