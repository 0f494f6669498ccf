// The text screen drawn cell by cell with the 8x8 font, glyph rows doubled.
#include "font/text_picture.h"

#include "font/glyphs.h"

namespace font {

// Each pixel is one byte holding a colour number from 0 to 15, stored row after row with no
// padding.
platform::Framebuffer TextScreenPicture(const platform::TextScreen& screen) {
  platform::Framebuffer picture;
  picture.width = platform::kTextColumns * kTextCellWidth;
  picture.height = platform::kTextRows * kTextCellHeight;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  for (int row = 1; row <= platform::kTextRows; ++row) {
    for (int column = 1; column <= platform::kTextColumns; ++column) {
      const platform::TextCell& cell = screen.At(column, row);
      const Glyph& glyph = GlyphOf(cell.ch);
      // Cells count from 1 but pixels from 0: column 80, row 25 starts at left 632, top 384.
      const int left = (column - 1) * kTextCellWidth;
      const int top = (row - 1) * kTextCellHeight;
      for (int y = 0; y < kTextCellHeight; ++y) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y / 2)];
        std::uint8_t* line = &picture.pixels[static_cast<std::size_t>(top + y) * picture.width + left];
        // Bit 7 is the leftmost pixel, so x = 0 shifts by 7.
        for (int x = 0; x < kTextCellWidth; ++x)
          line[x] = ((bits >> (7 - x)) & 1) ? (cell.fg & 15) : (cell.bg & 15);
      }
    }
  }
  return picture;
}

}  // namespace font
