// The programs' 8x8 bitmap font, for the graphics device's texts, the text screen's picture and
// the window's and the page's overlay: one byte a glyph row, the leftmost pixel in the top bit.
// Covers printable ASCII and the Danish letters of code page 865.
#pragma once

#include <array>
#include <cstdint>

namespace font {

using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a code page 865 byte: control codes are blank, codes without a glyph a box.
const Glyph& GlyphOf(std::uint8_t code);

}  // namespace font
