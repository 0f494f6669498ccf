// The state that the console and graphics models keep and that a host presents: the 80x25 text
// cells and the 16-colour framebuffer. Plain data, written by the models, read by the hosts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// One character cell: a code page 865 byte and its colours (foreground 0-15, background 0-15).
struct TextCell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct TextScreen {
  std::array<TextCell, kTextColumns * kTextRows> cells{};
  int cursorColumn = 1;  // absolute, 1-based
  int cursorRow = 1;     // absolute, 1-based
  std::uint64_t version = 0;  // raised on every change, so that a host presents only what changed

  TextCell& At(int column, int row) { return cells[(row - 1) * kTextColumns + (column - 1)]; }
  const TextCell& At(int column, int row) const { return cells[(row - 1) * kTextColumns + (column - 1)]; }
};

// A text drawn with the 8x8 font, remembered so that a low-resolution presenter (the terminal)
// can show it as characters; absolute pixel position of its top-left corner.
struct TextLabel {
  int x = 0;
  int y = 0;
  std::uint8_t color = 15;
  std::string text;  // code page 865 bytes
};

struct Framebuffer {
  int width = 640;
  int height = 480;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480, 0);  // colour 0-15 per pixel
  bool graphicsMode = false;  // false: the text screen is shown
  std::vector<TextLabel> labels;
  std::uint64_t version = 0;  // raised on every change

  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The standard 16-colour palette as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace platform
