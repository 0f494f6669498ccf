// Braille rendering of the framebuffer: one pass over the pixels with precomputed per-column and
// per-row tables, then one pass over the cells for the majority colour.
#include "platform/terminal/braille.h"

#include <algorithm>

namespace platform {
namespace {

// Braille dot bits by dot column (0 left, 1 right) and dot row (0 top .. 3 bottom).
constexpr std::uint8_t kDotBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

}  // namespace

BrailleLayout FitBraille(int terminalColumns, int terminalRows) {
  BrailleLayout l;
  if (terminalColumns <= 0 || terminalRows <= 0) return l;
  l.dotsHigh = 4 * terminalRows;
  l.dotsWide = l.dotsHigh * 4 / 3;
  if (l.dotsWide > 2 * terminalColumns) {
    l.dotsWide = 2 * terminalColumns;
    l.dotsHigh = std::max(1, l.dotsWide * 3 / 4);
  }
  l.columns = (l.dotsWide + 1) / 2;
  l.rows = (l.dotsHigh + 3) / 4;
  l.originColumn = (terminalColumns - l.columns) / 2;
  l.originRow = (terminalRows - l.rows) / 2;
  return l;
}

void BrailleRenderer::Prepare(const Framebuffer& fb, const BrailleLayout& layout) {
  if (layout == layout_ && fb.width == width_ && fb.height == height_) return;
  layout_ = layout;
  width_ = fb.width;
  height_ = fb.height;
  cellOfX_.resize(width_);
  bitColumnOfX_.resize(width_);
  for (int x = 0; x < width_; ++x) {
    const int dot = static_cast<int>(static_cast<long long>(x) * layout.dotsWide / width_);
    cellOfX_[x] = dot / 2;
    bitColumnOfX_[x] = static_cast<std::uint8_t>(dot % 2);
  }
  cellOfY_.resize(height_);
  dotRowOfY_.resize(height_);
  for (int y = 0; y < height_; ++y) {
    const int dot = static_cast<int>(static_cast<long long>(y) * layout.dotsHigh / height_);
    cellOfY_[y] = dot / 4;
    dotRowOfY_[y] = static_cast<std::uint8_t>(dot % 4);
  }
  const std::size_t cells = static_cast<std::size_t>(layout.columns) * layout.rows;
  cells_.assign(cells, {});
  counts_.assign(cells * 16, 0);
}

void BrailleRenderer::Render(const Framebuffer& fb, const BrailleLayout& layout) {
  Prepare(fb, layout);
  std::fill(cells_.begin(), cells_.end(), BrailleCell{});
  if (cells_.empty()) return;
  const std::uint8_t* pixel = fb.pixels.data();
  for (int y = 0; y < height_; ++y) {
    const int rowBase = cellOfY_[y] * layout_.columns;
    const int dotRow = dotRowOfY_[y];
    for (int x = 0; x < width_; ++x, ++pixel) {
      const std::uint8_t c = *pixel & 15;
      if (c == 0) continue;
      const int cell = rowBase + cellOfX_[x];
      cells_[cell].dots |= kDotBit[bitColumnOfX_[x]][dotRow];
      ++counts_[static_cast<std::size_t>(cell) * 16 + c];
    }
  }
  for (std::size_t cell = 0; cell < cells_.size(); ++cell) {
    if (cells_[cell].dots == 0) continue;
    std::uint32_t* count = &counts_[cell * 16];
    int best = 1;
    for (int c = 2; c < 16; ++c) {
      if (count[c] > count[best]) best = c;
    }
    cells_[cell].color = static_cast<std::uint8_t>(best);
    std::fill(count, count + 16, 0u);
  }
}

void BrailleRenderer::MarkPlaces(const Framebuffer& fb, const BrailleLayout& layout, const BodyPlaces& places) {
  if (cells_.empty() || !(layout == layout_) || fb.width != width_ || fb.height != height_) return;
  const int count = std::min(places.count, kMaxBodyPlaces);
  for (int i = 0; i < count; ++i) {
    const BodyPlace& p = places.at[static_cast<std::size_t>(i)];
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    if (!(p.x >= 0) || !(p.y >= 0) || x >= width_ || y >= height_) continue;
    BrailleCell& cell = cells_[static_cast<std::size_t>(cellOfY_[y]) * layout_.columns + cellOfX_[x]];
    cell.dots = 0xFF;
    cell.color = static_cast<std::uint8_t>(p.colour & 15);
  }
}

void BrailleRenderer::ClearCells(int x0, int y0, int x1, int y1) {
  if (x0 >= x1 || y0 >= y1 || cells_.empty() || x1 > width_ || y1 > height_) return;
  for (int row = cellOfY_[y0]; row <= cellOfY_[y1 - 1]; ++row) {
    for (int column = cellOfX_[x0]; column <= cellOfX_[x1 - 1]; ++column) {
      cells_[static_cast<std::size_t>(row) * layout_.columns + column] = {};
    }
  }
}

namespace {

// The pixel box of a label's character i, clipped to the framebuffer.
struct GlyphBox {
  int x0, y0, x1, y1;
};
GlyphBox BoxOf(const Framebuffer& fb, const TextLabel& label, std::size_t i) {
  const int left = label.x + 8 * static_cast<int>(i);
  return {std::max(0, left), std::max(0, label.y), std::min(fb.width, left + 8),
          std::min(fb.height, label.y + 8)};
}

bool ShowsColour(const Framebuffer& fb, const GlyphBox& box, std::uint8_t color) {
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (fb.At(x, y) == color) return true;
  return false;
}

}  // namespace

void BrailleRenderer::PlaceLabels(const Framebuffer& fb, const BrailleLayout& layout) {
  labels_.clear();
  if (layout.columns <= 0 || fb.width <= 0 || fb.height <= 0) return;
  const bool rendered = layout == layout_ && fb.width == width_ && fb.height == height_;
  for (const TextLabel& label : fb.labels) {
    if ((label.color & 15) == 0) continue;
    // The text's middle line decides its row, so that it sits where the eye expects it.
    const int row = static_cast<int>(static_cast<long long>(label.y + 4) * layout.dotsHigh / fb.height / 4);
    if (row < 0 || row >= layout.rows) continue;
    const int column0 = static_cast<int>(static_cast<long long>(label.x) * layout.dotsWide / fb.width / 2);
    // A blank inside a text has no pixels of its own: it shows while any other character of its
    // text does, and covers the frame behind it like the rest of the text. The blanks before and
    // after are padding (right-aligned numbers) and stay out, lest they cover a neighbour.
    const std::size_t first = label.text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::size_t last = label.text.find_last_not_of(' ');
    bool textShown = false;
    for (std::size_t i = first; i <= last && !textShown; ++i)
      textShown = label.text[i] != ' ' && ShowsColour(fb, BoxOf(fb, label, i), label.color);
    if (!textShown) continue;
    for (std::size_t i = first; i <= last; ++i) {
      const int column = column0 + static_cast<int>(i);
      if (column < 0 || column >= layout.columns) continue;
      const GlyphBox box = BoxOf(fb, label, i);
      if (label.text[i] != ' ' && !ShowsColour(fb, box, label.color)) continue;
      labels_.push_back({column, row, static_cast<std::uint8_t>(label.text[i]), label.color});
      // The glyph's own dots would only blur the character; the frame's would show through it.
      if (rendered) ClearCells(box.x0, box.y0, box.x1, box.y1);
    }
  }
}

}  // namespace platform
