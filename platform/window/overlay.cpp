// The window's overlay as rectangles: the layout with the status strip, the bodies' discs, their
// numbers and key, and texts in the 8x8 font.
#include "platform/window/overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "font/glyphs.h"
#include "font/text_picture.h"
#include "platform/cp865.h"
#include "platform/window/strip_controls.h"

namespace platform {
namespace {

// Turns everything drawn over or under the picture into a flat list of coloured rectangles, so the
// same marks and texts can go onto a 32-bit canvas or into a palette framebuffer. LayoutWindow
// comes first: it fixes the picture's place, the status strip and the text scale. AddBodyMarks and
// AddStatusLine read that layout and append to the caller's list. PaintRects or
// ComposeWindowPicture then fills the rectangles in list order, so a later one covers an earlier
// one. Nothing is kept between calls.
constexpr std::uint32_t kBlack = 0x000000;
// ComposeWindowPicture finds a rectangle's palette index by exact RGB match, so a colour used here
// has to equal a palette entry.
constexpr std::uint32_t kStatusColour = 0xFFFF55;  // the frame's yellow

// Signs the status uses that code page 865 has no glyph for, drawn the font's way.
constexpr font::Glyph kDelta = {0x10, 0x28, 0x28, 0x44, 0x44, 0x82, 0xFE, 0x00};
constexpr font::Glyph kSubscriptZero = {0x00, 0x00, 0x00, 0x38, 0x44, 0x44, 0x44, 0x38};
constexpr font::Glyph kEpsilon = {0x00, 0x00, 0x3C, 0x40, 0x38, 0x40, 0x3C, 0x00};
// The signs of the strip's controls (pause, continue, slower, faster, the marks), drawn for the
// font's rows of two pixels: a glyph is twice as high as wide on screen.
constexpr font::Glyph kPauseSign = {0x00, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00};
constexpr font::Glyph kPlaySign = {0x00, 0x60, 0x78, 0x7E, 0x7E, 0x78, 0x60, 0x00};
constexpr font::Glyph kSlowerSign = {0x00, 0x36, 0x6C, 0xD8, 0x6C, 0x36, 0x00, 0x00};
constexpr font::Glyph kFasterSign = {0x00, 0xD8, 0x6C, 0x36, 0x6C, 0xD8, 0x00, 0x00};
constexpr font::Glyph kDiscSign = {0x00, 0x00, 0x3C, 0x7E, 0x7E, 0x3C, 0x00, 0x00};

const font::Glyph& GlyphOfCharacter(char32_t c) {
  if (c == U'\u0394') return kDelta;
  if (c == U'\u2080') return kSubscriptZero;
  if (c == U'\u03b5') return kEpsilon;
  if (c == U'\u2016') return kPauseSign;
  if (c == U'\u25b6') return kPlaySign;
  if (c == U'\u00ab') return kSlowerSign;
  if (c == U'\u00bb') return kFasterSign;
  if (c == U'\u25cf') return kDiscSign;
  if (c == U'\u2013' || c == U'\u2212') return font::GlyphOf('-');
  const int byte = UnicodeToCp865(c);
  return font::GlyphOf(byte >= 32 && byte != 127 ? static_cast<std::uint8_t>(byte) : '?');
}

// The code points of UTF-8 text; a broken sequence becomes '?'.
std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = s + utf8.size();
  while (s < end) {
    char32_t c = *s;
    // The count of continuation bytes still expected; -1 marks a stray continuation byte, which
    // skips the loop below and ends as '?'.
    int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // Keeps the lead byte's payload bits. E2 82 80: more is 2, the mask 0x0F leaves 2, and the
    // loop makes 0x82, then 0x2080, the subscript zero.
    if (more > 0) c &= 0x3F >> more;
    ++s;
    // Stops at a byte that is no continuation without consuming it, so the character after a
    // broken sequence is still read.
    for (; more > 0 && s < end && (*s & 0xC0) == 0x80; --more, ++s) c = (c << 6) | (*s & 0x3F);
    out.push_back(more == 0 ? c : U'?');
  }
  return out;
}

// Pixel rows of a disc of diameter `d` whose centre is at (cx, cy): the pixels whose middles lie
// within it, kept inside `clip`.
void AddDisc(double cx, double cy, double d, std::uint32_t rgb, const Rect& clip, std::vector<OverlayRect>& out) {
  const double r = d / 2.0;
  const int y0 = static_cast<int>(std::floor(cy - r));
  const int y1 = static_cast<int>(std::ceil(cy + r));
  for (int y = std::max(y0, clip.y); y <= std::min(y1, clip.y + clip.h - 1); ++y) {
    const double dy = y + 0.5 - cy;
    // The rounded-out row range can include rows whose middle misses the disc; skipping them also
    // keeps the square root's argument from going negative.
    if (std::fabs(dy) > r) continue;
    const double half = std::sqrt(r * r - dy * dy);
    // Pixel x is lit when x + 0.5 lies within `half` of cx, hence the 0.5 in both bounds. With d =
    // 6 and the centre at (10, 10), row 7 has dy = -2.5 and half = 1.66, which gives x 8 to 11.
    const int x0 = std::max(static_cast<int>(std::ceil(cx - half - 0.5)), clip.x);
    const int x1 = std::min(static_cast<int>(std::floor(cx + half - 0.5)), clip.x + clip.w - 1);
    if (x1 >= x0) out.push_back({x0, y, x1 - x0 + 1, 1, rgb});
  }
}

std::string Number(int n) { return std::to_string(n); }

// A text in the 8x8 font on a black box (when boxed), each font row two rows high; lit runs of
// a glyph row as one rectangle.
void AddCodePoints(int x, int y, int scale, const std::u32string& text, std::uint32_t rgb,
                   std::vector<OverlayRect>& out, bool boxed = true) {
  if (text.empty() || scale <= 0) return;
  const int width = static_cast<int>(text.size()) * 8 * scale;
  if (boxed) out.push_back({x - scale, y - 2 * scale, width + 2 * scale, StripHeight(scale), kBlack});
  for (std::size_t i = 0; i < text.size(); ++i) {
    const font::Glyph& glyph = GlyphOfCharacter(text[i]);
    const int left = x + static_cast<int>(i) * 8 * scale;
    for (int row = 0; row < 8; ++row) {
      const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
      for (int bit = 0; bit < 8;) {
        if (((bits >> (7 - bit)) & 1) == 0) {
          ++bit;
          continue;
        }
        int run = 1;
        while (bit + run < 8 && ((bits >> (7 - bit - run)) & 1) != 0) ++run;
        out.push_back({left + bit * scale, y + 2 * row * scale, run * scale, 2 * scale, rgb});
        bit += run;
      }
    }
  }
}

}  // namespace

int OverlayTextScale(int windowWidth, int windowHeight) {
  const double text = std::min(windowWidth / static_cast<double>(kTextColumns * font::kTextCellWidth),
                               windowHeight / static_cast<double>(kTextRows * font::kTextCellHeight));
  // A hair under a whole scale counts as it: the window made for a picture at a whole factor.
  return std::max(1, static_cast<int>(std::ceil(text - 0.05)));
}

WindowLayout LayoutWindow(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                          bool statusLine) {
  WindowLayout layout;
  if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return layout;
  const int scale = OverlayTextScale(windowWidth, windowHeight);
  const int strip = StripHeight(scale);
  layout.textScale = scale;
  // A window too low for the strip shows the picture alone.
  if (!statusLine || windowHeight < 3 * strip) {
    layout.picture = FitPicture(windowWidth, windowHeight, pictureWidth, pictureHeight);
    return layout;
  }
  layout.picture = FitPicture(windowWidth, windowHeight - strip, pictureWidth, pictureHeight);
  const int top = (windowHeight - layout.picture.height - strip) / 2;
  layout.picture.y = top;
  layout.strip = {0, top + layout.picture.height, windowWidth, strip};
  return layout;
}

Rect WindowSizeFor(int pictureWidth, int pictureHeight, int factor, bool statusLine) {
  const int f = std::max(factor, 1);
  const Rect plain{0, 0, pictureWidth * f, pictureHeight * f};
  if (!statusLine) return plain;
  // The strip's height follows the window's: a few rounds find the size that holds both.
  int strip = 0;
  for (int round = 0; round < 4; ++round) strip = StripHeight(OverlayTextScale(plain.w, plain.h + strip));
  return {0, 0, plain.w, plain.h + strip};
}

// One eightieth of the height, but at least 6: 350 gives 4, raised to 6, and 960 gives 12.
int DiscDiameter(int pictureHeight) { return std::max(6, static_cast<int>(std::lround(pictureHeight / 80.0))); }

void AddText(int x, int y, int scale, std::string_view utf8, std::uint32_t rgb, std::vector<OverlayRect>& out,
             bool boxed) {
  AddCodePoints(x, y, scale, CodePoints(utf8), rgb, out, boxed);
}

int TextWidth(std::string_view utf8, int scale) { return static_cast<int>(CodePoints(utf8).size()) * 8 * scale; }

void AddBodyMarks(const WindowLayout& layout, int pictureWidth, int pictureHeight, const BodyPlaces& places,
                  std::vector<OverlayRect>& out) {
  const PictureFit& fit = layout.picture;
  if (fit.width <= 0 || fit.height <= 0 || pictureWidth <= 0 || pictureHeight <= 0 || places.count <= 0) return;
  const double sx = static_cast<double>(fit.width) / pictureWidth;
  const double sy = static_cast<double>(fit.height) / pictureHeight;
  const auto screenX = [&](double x) { return fit.x + x * sx; };
  const auto screenY = [&](double y) { return fit.y + y * sy; };
  // The frame's inside on screen: a disc at its edge stays off the frame's lines.
  const int clipLeft = static_cast<int>(std::ceil(screenX(places.left)));
  const int clipTop = static_cast<int>(std::ceil(screenY(places.top)));
  const int clipRight = static_cast<int>(std::floor(screenX(places.right + 1)));
  const int clipBottom = static_cast<int>(std::floor(screenY(places.bottom + 1)));
  const Rect inside{clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop};
  const int scale = layout.textScale;
  const double d = DiscDiameter(fit.height);
  const int count = std::min(places.count, kMaxBodyPlaces);
  // The numbers first, then the black rings, then the discs: no number or ring ever covers a
  // neighbour's disc, so each stays whole and as large as it should be.
  for (int i = 0; i < count; ++i) {
    const BodyPlace& p = places.at[static_cast<std::size_t>(i)];
    const int x = static_cast<int>(std::lround(screenX(p.x) + d / 2 + 2 * scale));
    const int y = static_cast<int>(std::lround(screenY(p.y) - d / 2 - 16 * scale));
    AddText(x, y, scale, Number(p.number), kPalette[p.colour & 15], out);
  }
  for (const bool ring : {true, false}) {
    for (int i = 0; i < count; ++i) {
      const BodyPlace& p = places.at[static_cast<std::size_t>(i)];
      AddDisc(screenX(p.x), screenY(p.y), ring ? d + 2 * scale : d, ring ? kBlack : kPalette[p.colour & 15], inside,
              out);
    }
  }
  // The key: a disc and its number for each body, down the margin right of the frame and its
  // ticks; in a window too low for all of them in one column, in more, further right.
  const int keyLeft = static_cast<int>(std::lround(screenX(places.right + 8)));
  const int keyTop = static_cast<int>(std::lround(screenY(places.top)));
  const int rowHeight = 18 * scale;
  const int keyDisc = 8 * scale;
  const int columnWidth = keyDisc + 2 * scale + 2 * 8 * scale + 4 * scale;  // disc, gap, two digits, gap
  const int rows = std::max(1, (fit.y + fit.height - keyTop) / rowHeight);
  const Rect besideFrame{fit.x, fit.y, 1 << 24, fit.height};
  for (int i = 0; i < count; ++i) {
    const BodyPlace& p = places.at[static_cast<std::size_t>(i)];
    const int left = keyLeft + i / rows * columnWidth;
    const int top = keyTop + i % rows * rowHeight;
    AddDisc(left + keyDisc / 2.0, top + 8 * scale, keyDisc, kPalette[p.colour & 15], besideFrame, out);
    AddText(left + keyDisc + 2 * scale, top, scale, Number(p.number), kPalette[p.colour & 15], out);
  }
}

void AddStatusLine(const WindowLayout& layout, std::string_view utf8, std::vector<OverlayRect>& out) {
  AddStatusLineIn(layout.strip, layout.textScale, utf8, out);
}

void AddStatusLineIn(const Rect& area, int scale, std::string_view utf8, std::vector<OverlayRect>& out) {
  if (area.w <= 0 || area.h <= 0 || scale <= 0) return;
  std::u32string text = CodePoints(utf8);
  const auto fits = static_cast<std::size_t>(std::max(area.w / (8 * scale) - 1, 0));
  if (const auto dash = text.find(U" \u2013 "); text.size() > fits && dash != std::u32string::npos) {
    text.erase(0, dash + 3);
  }
  if (text.size() > fits) text.resize(fits);
  const int width = static_cast<int>(text.size()) * 8 * scale;
  const int x = area.x + std::max((area.w - width) / 2, 0);
  const int y = area.y + (area.h - 16 * scale) / 2;
  AddCodePoints(x, y, scale, text, kStatusColour, out);
}

Framebuffer ComposeWindowPicture(const Framebuffer& picture, int factor, std::string_view statusUtf8,
                                 const BodyPlaces* places, const std::vector<Control>& controls) {
  Framebuffer out;
  const int f = std::max(factor, 1);
  const bool strip = !statusUtf8.empty() || !controls.empty();
  const Rect size = WindowSizeFor(picture.width, picture.height, f, strip);
  out.width = size.w;
  out.height = size.h;
  out.graphicsMode = true;
  out.pixels.assign(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h), 0);
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    return out;
  }
  const WindowLayout layout = LayoutWindow(size.w, size.h, picture.width, picture.height, strip);
  const PictureFit& fit = layout.picture;
  for (int y = 0; y < fit.height && fit.y + y < out.height; ++y)
    for (int x = 0; x < fit.width && fit.x + x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(fit.y + y) * out.width + fit.x + x] =
          picture.At(x * picture.width / fit.width, y * picture.height / fit.height) & 15;
  std::vector<OverlayRect> rects;
  if (places) AddBodyMarks(layout, picture.width, picture.height, *places, rects);
  AddStrip(LayoutStrip(layout, controls), layout.textScale, statusUtf8, rects);
  for (const OverlayRect& r : rects) {
    const auto colour = static_cast<std::uint8_t>(
        std::find(kPalette.begin(), kPalette.end(), r.rgb) - kPalette.begin());
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, out.height); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, out.width); ++x)
        out.pixels[static_cast<std::size_t>(y) * out.width + x] = colour & 15;
  }
  ++out.version;
  return out;
}

Framebuffer TextScreenPixels(const TextScreen& screen) { return font::TextScreenPicture(screen); }

Rect TextCursorBox(int column, int row) {
  const int c = std::clamp(column, 1, kTextColumns);
  const int r = std::clamp(row, 1, kTextRows);
  return {(c - 1) * font::kTextCellWidth, r * font::kTextCellHeight - 3, font::kTextCellWidth, 2};
}

void PaintRects(const std::vector<OverlayRect>& rects, int width, int height, std::vector<std::uint32_t>& argb) {
  if (argb.size() < static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0))) return;
  for (const OverlayRect& r : rects) {
    const int x0 = std::max(r.x, 0);
    const int y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, width);
    const int y1 = std::min(r.y + r.h, height);
    if (x0 >= x1) continue;  // beside the image (the key's further columns in a narrow one)
    for (int y = y0; y < y1; ++y)
      std::fill(argb.begin() + static_cast<std::ptrdiff_t>(y) * width + x0,
                argb.begin() + static_cast<std::ptrdiff_t>(y) * width + x1, 0xFF000000u | r.rgb);
  }
}

}  // namespace platform
