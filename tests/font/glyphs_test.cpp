// The 8x8 font: every character the programs can draw has its own glyph, control codes are
// blank, and unknown codes show a box instead of vanishing.
#include "font/glyphs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

bool Blank(const font::Glyph& g) {
  for (const auto row : g)
    if (row != 0) return false;
  return true;
}

TEST(Font, PrintableAsciiAndDanishLettersHaveDistinctGlyphs) {
  std::string codes;
  for (int c = 33; c < 127; ++c) codes += static_cast<char>(c);
  codes += "\x86\x8f\x91\x92\x9b\x9d";  // å Å æ Æ ø Ø in code page 865
  std::map<font::Glyph, int> seen;
  for (const char ch : codes) {
    const auto code = static_cast<std::uint8_t>(ch);
    const font::Glyph& g = font::GlyphOf(code);
    EXPECT_FALSE(Blank(g)) << int{code};
    const auto [it, fresh] = seen.emplace(g, code);
    // 0 and O share their shape; every other pair differs.
    if (!fresh) {
      EXPECT_TRUE(it->second == '0' && code == 'O') << int{code} << " " << it->second;
    }
    for (const auto row : g)
      EXPECT_EQ(row & 0x01, 0) << "column 7 keeps letters apart: " << int{code};
  }
}

TEST(Font, BlanksAndBoxes) {
  EXPECT_TRUE(Blank(font::GlyphOf(' ')));
  EXPECT_TRUE(Blank(font::GlyphOf(0)));
  EXPECT_TRUE(Blank(font::GlyphOf(13)));
  const font::Glyph& box = font::GlyphOf(0xB0);
  EXPECT_FALSE(Blank(box));
  EXPECT_EQ(font::GlyphOf(0x7F), box);
  EXPECT_EQ(font::GlyphOf(0xFF), box);
  EXPECT_NE(font::GlyphOf('A'), box);
}

}  // namespace
