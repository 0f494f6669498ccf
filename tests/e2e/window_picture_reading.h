// Reading a screenshot of the window at the picture's own size (factor 1, the picture at the
// window's top left): a line of text drawn in the programs' 8x8 font, a solid disc of one colour
// and the point of that colour farthest from it (an arrow's tip), as a pupil's eye finds them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "font/glyphs.h"
#include "tests/e2e/window_xvfb.h"

namespace e2e {

// The programs' font read back: a glyph's rows (top first, leftmost pixel in the top bit) to its
// character, the printable ASCII ones; of two alike ('0' and 'O') the lower code.
inline const std::map<std::uint64_t, char>& GlyphCharacters() {
  static const std::map<std::uint64_t, char> glyphs = [] {
    std::map<std::uint64_t, char> m;
    for (int c = 126; c >= 32; --c) {
      const font::Glyph& g = font::GlyphOf(static_cast<std::uint8_t>(c));
      std::uint64_t bits = 0;
      for (int row = 0; row < 8; ++row) bits = (bits << 8) | g[static_cast<std::size_t>(row)];
      m[bits] = static_cast<char>(c);
    }
    return m;
  }();
  return glyphs;
}

// A text line of the screenshot within the rows [top, bottom) that contains `needle`, and where
// it starts: cells 8 pixels wide and 8 font rows of `rowHeight` pixels each, read as the glyph
// whose lit pixels are exactly the cell's pixels for which `ink` holds ('?' for none), tried at
// every offset of the cell grid.
struct TextFound {
  std::string line;
  std::string needle;  // as it reads back
  int x = 0, y = 0;    // the line's first cell
};
template <typename Ink>
std::optional<TextFound> FindText(const winx::Image& shot, const std::string& wanted, int top, int bottom,
                                  int rowHeight, Ink ink) {
  const auto& glyphs = GlyphCharacters();
  // The needle as it reads back: "Opstilling" as "0pstilling" where the font draws both alike.
  std::string needle = wanted;
  for (char& c : needle) {
    const font::Glyph& g = font::GlyphOf(static_cast<std::uint8_t>(c));
    std::uint64_t bits = 0;
    for (int row = 0; row < 8; ++row) bits = (bits << 8) | g[static_cast<std::size_t>(row)];
    if (const auto read = glyphs.find(bits); read != glyphs.end()) c = read->second;
  }
  for (int y0 = top; y0 + 8 * rowHeight <= bottom && y0 + 8 * rowHeight <= shot.height; ++y0)
    for (int x0 = 0; x0 < 8; ++x0) {
      std::string line;
      for (int x = x0; x + 8 <= shot.width; x += 8) {
        std::uint64_t bits = 0;
        for (int row = 0; row < 8; ++row)
          for (int col = 0; col < 8; ++col) bits = (bits << 1) | (ink(shot.At(x + col, y0 + row * rowHeight)) ? 1u : 0u);
        const auto found = glyphs.find(bits);
        line += found == glyphs.end() ? '?' : found->second;
      }
      if (line.find(needle) != std::string::npos) return TextFound{line, needle, x0, y0};
    }
  return std::nullopt;
}

// The picture's own text (the program's 8x8 font, any colour on black) in its top rows.
inline std::optional<std::string> PictureTextLine(const winx::Image& shot, const std::string& needle, int rows = 64) {
  const auto found = FindText(shot, needle, 0, rows, 1, [](std::uint32_t rgb) { return rgb != 0; });
  return found ? std::optional<std::string>(found->line) : std::nullopt;
}

// The middle of the strip's button labelled `label` (white, each font row two pixels high) in
// the rows [top, bottom).
inline std::optional<std::pair<int, int>> StripButton(const winx::Image& shot, const std::string& label, int top,
                                                      int bottom) {
  const auto found = FindText(shot, label, top, bottom, 2, [](std::uint32_t rgb) { return rgb == 0xFFFFFF; });
  if (!found) return std::nullopt;
  const auto at = static_cast<int>(found->line.find(found->needle));
  return std::pair{found->x + 8 * at + 4 * static_cast<int>(label.size()), found->y + 8};
}

// The middle of the one solid disc of `rgb` within the rows [top, bottom): the mean of the
// points whose box of `least` pixels around them is all of that colour, which lines and the
// font's strokes never fill; none when there is none.
inline std::optional<std::pair<int, int>> DiscOf(const winx::Image& shot, std::uint32_t rgb, int least, int top,
                                                 int bottom) {
  const int r = least / 2;
  long sumX = 0, sumY = 0, count = 0;
  for (int y = std::max(top, r); y < bottom && y + r < shot.height; ++y)
    for (int x = r; x + r < shot.width; ++x) {
      bool full = true;
      for (int dy = -r; dy <= r && full; ++dy)
        for (int dx = -r; dx <= r && full; ++dx) full = shot.At(x + dx, y + dy) == rgb;
      if (!full) continue;
      sumX += x;
      sumY += y;
      ++count;
    }
  if (count == 0) return std::nullopt;
  return std::pair{static_cast<int>(std::lround(static_cast<double>(sumX) / count)),
                   static_cast<int>(std::lround(static_cast<double>(sumY) / count))};
}

// The pixel of `rgb` in the rows [top, bottom) farthest from `from`.
inline std::pair<int, int> FarthestOf(const winx::Image& shot, std::uint32_t rgb, std::pair<int, int> from, int top,
                                      int bottom) {
  std::pair<int, int> best = from;
  double most = 0;
  for (int y = top; y < bottom && y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) != rgb) continue;
      const double d = std::hypot(x - from.first, y - from.second);
      if (d > most) {
        most = d;
        best = {x, y};
      }
    }
  return best;
}

}  // namespace e2e
