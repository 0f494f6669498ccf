// What the window draws at its own resolution around and over the exact picture: where the
// picture and the status strip under it go, the bodies' current places as discs with their
// numbers and a key of them, and the status line in the programs' 8x8 font. Plain geometry: a
// list of filled rectangles that the window hands to SDL, and that a saved picture paints itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/body_places.h"
#include "platform/display.h"
#include "platform/pointer.h"
#include "platform/window/picture_fit.h"

namespace platform {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct WindowLayout {
  PictureFit picture;  // where the picture sits
  Rect strip;          // the status line's strip right under the picture; empty without one
  // Window pixels across a font pixel of the overlay's texts; twice that down, so that a glyph
  // takes a cell of 8x16 as on the text screen.
  int textScale = 1;
  friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

// The overlay's text scale in a window of this size: the scale the text screen (640x400) is
// shown at in it, rounded up, so that the status line, the discs' numbers and the key read at
// least as large as the menus do, in a fullscreen window on a projector too.
int OverlayTextScale(int windowWidth, int windowHeight);

// Window pixels of the strip's height: one line of 8x16 cells with room above and below.
inline constexpr int StripHeight(int textScale) { return 20 * textScale; }

// The picture as large as fits beside the strip (when there is a status line and the window has
// room for it), the two together centred; the texts at the window's overlay text scale.
WindowLayout LayoutWindow(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                          bool statusLine);

// The window's pixel size that shows a picture at a whole factor with its strip under it.
Rect WindowSizeFor(int pictureWidth, int pictureHeight, int factor, bool statusLine);

// Across, in window pixels, the disc of a body in a picture shown `pictureHeight` pixels high:
// an eightieth of it, and never less than 6 pixels.
int DiscDiameter(int pictureHeight);

struct OverlayRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  std::uint32_t rgb = 0;  // 0xRRGGBB
  friend bool operator==(const OverlayRect&, const OverlayRect&) = default;
};

// Each body's disc in its colour, ringed in black, its number beside it, and the key of the
// numbers and colours in the picture's right margin (in more columns, further right, when the
// window is too low for one); `pictureWidth` x `pictureHeight` is the framebuffer's size the
// places are given in.
void AddBodyMarks(const WindowLayout& layout, int pictureWidth, int pictureHeight, const BodyPlaces& places,
                  std::vector<OverlayRect>& out);

// The status line, UTF-8, in the strip: the 8x8 font's glyphs, a few signs of our own where code
// page 865 has none (Δ, subscript digits, the controls' signs), '?' for the rest.
void AddStatusLine(const WindowLayout& layout, std::string_view utf8, std::vector<OverlayRect>& out);
// The same in a part of the strip, centred in `area`. A line too long for it loses its first part
// up to " – " (the program's name, which the window's title shows anyway), then its end.
void AddStatusLineIn(const Rect& area, int scale, std::string_view utf8, std::vector<OverlayRect>& out);

// A text in the 8x8 font at (x, y), a font pixel `scale` window pixels wide and twice that
// high, on a black box (none when `boxed` is false).
void AddText(int x, int y, int scale, std::string_view utf8, std::uint32_t rgb, std::vector<OverlayRect>& out,
             bool boxed = true);
// Window pixels across the text at `scale`: eight a character and font pixel.
int TextWidth(std::string_view utf8, int scale);

// What a window `factor` times the picture's size (with the strip when there is a status line)
// shows, as a picture in the 16 colours: the picture repeated by the factor, the bodies' marks
// (when given) and the strip's controls and status line. For a saved picture that is sharp on a
// slide.
Framebuffer ComposeWindowPicture(const Framebuffer& picture, int factor, std::string_view statusUtf8,
                                 const BodyPlaces* places, const std::vector<Control>& controls = {});

// The text screen as the window shows it: the 80x25 cells in the programs' 8x8 font, each cell 8
// pixels wide and 16 high; and the text mode's underline cursor in a cell (1-based, clamped to
// the screen), in that picture's pixels.
Framebuffer TextScreenPixels(const TextScreen& screen);
Rect TextCursorBox(int column, int row);

// The rectangles painted in order into a width x height image of 0xAARRGGBB, clipped to it.
void PaintRects(const std::vector<OverlayRect>& rects, int width, int height, std::vector<std::uint32_t>& argb);

}  // namespace platform
