// The framebuffer shrunk into Unicode braille cells (2x4 dots a cell) for a terminal: a dot is
// lit when any pixel under it is lit, a cell takes the majority colour of its lit pixels, and the
// remembered 8x8 texts come back as ordinary characters at their scaled places.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/body_places.h"
#include "platform/display.h"

namespace platform {

// Where the picture sits in a terminal: 4:3 (cells are taken as twice as high as wide, so dots
// are square), as large as fits, centred.
struct BrailleLayout {
  int originColumn = 0;  // 0-based terminal cell of the picture's top-left corner
  int originRow = 0;
  int columns = 0;  // picture size in cells
  int rows = 0;
  int dotsWide = 0;  // picture size in dots
  int dotsHigh = 0;
  friend bool operator==(const BrailleLayout&, const BrailleLayout&) = default;
};
BrailleLayout FitBraille(int terminalColumns, int terminalRows);

struct BrailleCell {
  std::uint8_t dots = 0;   // bit i is braille dot i+1 (U+2800 + dots)
  std::uint8_t color = 0;  // majority colour of the lit pixels; 0 when no dot is lit
};

// One character of a remembered text, at a cell of the picture (0-based, picture-relative).
struct LabelGlyph {
  int column = 0;
  int row = 0;
  std::uint8_t ch = ' ';
  std::uint8_t color = 15;
};

class BrailleRenderer {
 public:
  // Renders the whole framebuffer into layout.columns x layout.rows cells. Buffers are kept
  // between calls, so a frame allocates nothing once the sizes settle.
  void Render(const Framebuffer& framebuffer, const BrailleLayout& layout);
  const std::vector<BrailleCell>& Cells() const { return cells_; }

  // After a Render: the cell under each body's place lit whole (all eight dots) in its colour,
  // larger than the one dot of a trail; a later body over an earlier one.
  void MarkPlaces(const Framebuffer& framebuffer, const BrailleLayout& layout, const BodyPlaces& places);

  // The characters of the remembered texts that the framebuffer still shows (some pixel of the
  // text's colour inside the character's 8x8 box; a blank inside the text while another of its
  // characters shows), later texts over earlier ones. After a Render of the same framebuffer and
  // layout, the cells under a shown character, inner blanks included, lose their dots.
  void PlaceLabels(const Framebuffer& framebuffer, const BrailleLayout& layout);
  const std::vector<LabelGlyph>& Labels() const { return labels_; }

 private:
  void Prepare(const Framebuffer& framebuffer, const BrailleLayout& layout);
  void ClearCells(int x0, int y0, int x1, int y1);  // pixel box, end exclusive

  BrailleLayout layout_;
  int width_ = 0;
  int height_ = 0;
  std::vector<int> cellOfX_;            // picture column of each pixel column
  std::vector<std::uint8_t> bitColumnOfX_;  // 0 or 1: left or right dot column
  std::vector<int> cellOfY_;            // picture row of each pixel row
  std::vector<std::uint8_t> dotRowOfY_;     // 0..3
  std::vector<std::uint32_t> counts_;   // 16 colour counts per cell
  std::vector<BrailleCell> cells_;
  std::vector<LabelGlyph> labels_;
};

}  // namespace platform
