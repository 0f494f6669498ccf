// Fuzz target: the braille picture of a framebuffer in a terminal of any size, with pixels and
// remembered texts anywhere (off the picture too). The picture fits the terminal, every lit pixel
// keeps its dot, and every text character lands on a cell of the picture.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "platform/display.h"
#include "platform/terminal/braille.h"

namespace {

void CheckLayout(const platform::BrailleLayout& l, int columns, int rows) {
  if (columns <= 0 || rows <= 0) {
    FUZZ_CHECK(l == platform::BrailleLayout{});
    return;
  }
  FUZZ_CHECK(l.columns >= 1 && l.rows >= 1);
  FUZZ_CHECK(l.originColumn >= 0 && l.originColumn + l.columns <= columns);
  FUZZ_CHECK(l.originRow >= 0 && l.originRow + l.rows <= rows);
  FUZZ_CHECK(l.dotsWide >= 1 && l.dotsWide <= 2 * l.columns && l.dotsWide > 2 * (l.columns - 1));
  FUZZ_CHECK(l.dotsHigh >= 1 && l.dotsHigh <= 4 * l.rows && l.dotsHigh > 4 * (l.rows - 1));
}

}  // namespace

// Bytes 0-1: the framebuffer's size; 2-3: the terminal's (signed); then operations of four
// bytes: a pixel (x, y, colour), or a text (x, y, colour, length) followed by its characters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  platform::Framebuffer fb;
  fb.width = 1 + data[0] % 96;
  fb.height = 1 + data[1] % 72;
  fb.pixels.assign(static_cast<std::size_t>(fb.width) * fb.height, 0);
  const int columns = static_cast<std::int8_t>(data[2]);
  const int rows = static_cast<std::int8_t>(data[3]);
  for (std::size_t i = 4; i + 4 <= size;) {
    const std::uint8_t kind = data[i], a = data[i + 1], b = data[i + 2], c = data[i + 3];
    i += 4;
    if (kind % 4 != 3) {
      fb.pixels[static_cast<std::size_t>(b % fb.height) * fb.width + a % fb.width] = c & 15;
    } else {
      platform::TextLabel label;
      label.x = static_cast<int>(a) - 64;
      label.y = static_cast<int>(b) - 64;
      label.color = c & 15;
      const std::size_t length = std::min<std::size_t>(kind >> 3, size - i);
      label.text.assign(reinterpret_cast<const char*>(data + i), length);
      i += length;
      fb.labels.push_back(label);
    }
  }

  const platform::BrailleLayout layout = platform::FitBraille(columns, rows);
  CheckLayout(layout, columns, rows);
  static platform::BrailleRenderer renderer;  // kept, as the terminal keeps its own
  renderer.Render(fb, layout);
  const auto& cells = renderer.Cells();
  FUZZ_CHECK(cells.size() == static_cast<std::size_t>(layout.columns) * layout.rows);
  if (!cells.empty()) {
    for (int y = 0; y < fb.height; ++y) {
      for (int x = 0; x < fb.width; ++x) {
        if (fb.At(x, y) == 0) continue;
        const int dotX = x * layout.dotsWide / fb.width, dotY = y * layout.dotsHigh / fb.height;
        const platform::BrailleCell& cell = cells[static_cast<std::size_t>(dotY / 4) * layout.columns + dotX / 2];
        FUZZ_CHECK(cell.dots != 0 && cell.color >= 1 && cell.color <= 15);
      }
    }
  }
  renderer.PlaceLabels(fb, layout);
  for (const platform::LabelGlyph& g : renderer.Labels()) {
    FUZZ_CHECK(g.column >= 0 && g.column < layout.columns && g.row >= 0 && g.row < layout.rows);
    FUZZ_CHECK(g.color >= 1 && g.color <= 15);
  }
  return 0;
}
