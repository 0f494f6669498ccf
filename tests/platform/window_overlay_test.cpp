// What the window draws beside the exact picture: the picture and the status strip placed in
// windows of many sizes, the bodies' discs large enough to see on a projector, in their colours,
// kept inside the frame, and the status line in the programs' font with the signs it needs.
#include "platform/window/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "font/glyphs.h"
#include "font/text_picture.h"

namespace platform {
namespace {

TEST(WindowLayout, PictureAndStripInWindowsOfManySizes) {
  struct Case {
    int w, h;
    bool status;
    WindowLayout want;
  };
  const Case cases[] = {
      // The window made for a run: the picture unscaled, the strip right under it.
      {640, 500, true, {{0, 0, 640, 480, 1}, {0, 480, 640, 20}, 1}},
      // Fullscreen on 1920x1080: the texts at the text screen's 2.7 rounded up, the picture as
      // high as the strip leaves.
      {1920, 1080, true, {{280, 0, 1360, 1020, 2}, {0, 1020, 1920, 60}, 3}},
      {1280, 1000, true, {{0, 0, 1280, 960, 2}, {0, 960, 1280, 40}, 2}},
      // Without a status line the picture alone, as before.
      {1920, 1080, false, {{240, 0, 1440, 1080, 2}, {}, 3}},
      {640, 480, false, {{0, 0, 640, 480, 1}, {}, 1}},
      // Too low for a strip: the picture alone.
      {200, 40, true, {{73, 0, 53, 40, 0}, {}, 1}},
      // A tall window: picture and strip together in the middle.
      {640, 800, true, {{0, 150, 640, 480, 1}, {0, 630, 640, 20}, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(LayoutWindow(c.w, c.h, 640, 480, c.status), c.want);
  }
  EXPECT_EQ(WindowSizeFor(640, 480, 1, true), (Rect{0, 0, 640, 500}));
  EXPECT_EQ(WindowSizeFor(640, 480, 2, true), (Rect{0, 0, 1280, 1000}));
  EXPECT_EQ(WindowSizeFor(640, 480, 3, false), (Rect{0, 0, 1920, 1440}));
  // A window made at a whole factor shows the picture at it, unscaled by the strip.
  for (int f = 1; f <= 4; ++f) {
    const Rect size = WindowSizeFor(640, 480, f, true);
    EXPECT_EQ(LayoutWindow(size.w, size.h, 640, 480, true).picture, (PictureFit{0, 0, 640 * f, 480 * f, f})) << f;
  }
}

// The rectangles painted into a window-sized image.
std::vector<std::uint32_t> Paint(const std::vector<OverlayRect>& rects, int w, int h) {
  std::vector<std::uint32_t> image(static_cast<std::size_t>(w) * h, 0xFF000000u);
  PaintRects(rects, w, h, image);
  return image;
}

// The longest run of `rgb` along row y and along column x through (x, y).
std::pair<int, int> Across(const std::vector<std::uint32_t>& image, int w, int h, int x, int y, std::uint32_t rgb) {
  const auto is = [&](int px, int py) { return image[static_cast<std::size_t>(py) * w + px] == (0xFF000000u | rgb); };
  int left = x, right = x, top = y, bottom = y;
  while (left > 0 && is(left - 1, y)) --left;
  while (right < w - 1 && is(right + 1, y)) ++right;
  while (top > 0 && is(x, top - 1)) --top;
  while (bottom < h - 1 && is(x, bottom + 1)) ++bottom;
  return {is(x, y) ? right - left + 1 : 0, is(x, y) ? bottom - top + 1 : 0};
}

BodyPlaces DefaultFrameWith(std::initializer_list<BodyPlace> bodies) {
  BodyPlaces places;
  places.left = 97, places.top = 41, places.right = 606, places.bottom = 438;
  for (const BodyPlace& b : bodies) places.at[static_cast<std::size_t>(places.count++)] = b;
  return places;
}

TEST(BodyMarks, DiscsAreLargeEnoughInTheirColoursAtEverySize) {
  struct Case {
    int w, h, least;
  };
  // At 1920x1080 at least 10 screen pixels across; in the plain window about 1 % of 480.
  for (const Case& c : {Case{1920, 1080, 10}, Case{640, 500, 5}, Case{1600, 1200, 10}, Case{3840, 2160, 20}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const WindowLayout layout = LayoutWindow(c.w, c.h, 640, 480, true);
    const BodyPlaces places = DefaultFrameWith({{300.5F, 200.5F, 12, 1}, {400.5F, 300.5F, 9, 2}});
    std::vector<OverlayRect> rects;
    AddBodyMarks(layout, 640, 480, places, rects);
    const auto image = Paint(rects, c.w, c.h);
    for (int i = 0; i < places.count; ++i) {
      const BodyPlace& p = places.at[static_cast<std::size_t>(i)];
      const int x = layout.picture.x + static_cast<int>(p.x * layout.picture.width / 640);
      const int y = layout.picture.y + static_cast<int>(p.y * layout.picture.height / 480);
      const auto [wide, high] = Across(image, c.w, c.h, x, y, kPalette[p.colour]);
      EXPECT_GE(wide, c.least) << "body " << int{p.number};
      EXPECT_GE(high, c.least) << "body " << int{p.number};
      EXPECT_LE(wide, 2 * c.least + 4) << "a disc, not a blot";
    }
  }
}

TEST(BodyMarks, DiscsStayInsideTheFrameAndTheKeyListsEveryBody) {
  const WindowLayout layout = LayoutWindow(640, 500, 640, 480, true);
  // A body right at the frame's left edge: its disc must not cover the frame's line at x = 96.
  BodyPlaces places = DefaultFrameWith({{97.5F, 200.5F, 14, 1}});
  for (int i = 1; i < kMaxBodyPlaces; ++i) places.at[static_cast<std::size_t>(places.count++)] = {300.5F, 200.5F, static_cast<std::uint8_t>(9 + i % 7), static_cast<std::uint8_t>(i + 1)};
  std::vector<OverlayRect> rects;
  AddBodyMarks(layout, 640, 480, places, rects);
  const auto image = Paint(rects, 640, 500);
  for (int y = 0; y < 480; ++y) EXPECT_EQ(image[static_cast<std::size_t>(y) * 640 + 96], 0xFF000000u) << y;
  // The key: in the margin right of the frame, one row for each of the 21 bodies, all above the strip.
  int keyRowsLit = 0;
  for (int y = 0; y < 500; ++y) {
    bool lit = false;
    for (int x = 616; x < 640; ++x) lit |= image[static_cast<std::size_t>(y) * 640 + x] != 0xFF000000u;
    keyRowsLit += lit;
    if (lit) {
      EXPECT_LT(y, 480);
    }
  }
  EXPECT_GE(keyRowsLit, 21 * 6) << "six or more lit rows for each body";
}

TEST(StatusLine, DrawnInTheStripInTheProgramsFont) {
  const WindowLayout layout = LayoutWindow(1920, 1080, 640, 480, true);
  std::vector<OverlayRect> rects;
  AddStatusLine(layout, "t = 1 \u2013 \u0394E/E\u2080", rects);
  ASSERT_FALSE(rects.empty());
  for (const OverlayRect& r : rects) {
    EXPECT_GE(r.y, layout.strip.y - 2);
    EXPECT_LE(r.y + r.h, layout.strip.y + layout.strip.h);
  }
  const auto image = Paint(rects, 1920, 1080);
  // The 't' at the line's start in cells of 24x48: the glyph's lit pixels in yellow, 3x6 each.
  const int width = 13 * 24;
  const int left = (1920 - width) / 2;
  const int top = layout.strip.y + 6;
  const font::Glyph& t = font::GlyphOf('t');
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      const bool on = (t[static_cast<std::size_t>(row)] >> (7 - col)) & 1;
      EXPECT_EQ(image[static_cast<std::size_t>(top + 6 * row + 3) * 1920 + left + 3 * col + 1] == 0xFFFFFF55u, on)
          << row << "," << col;
    }
  // Every sign the status uses has a glyph: neither the '?' of a sign not in the code page nor
  // the box of one the font does not draw (∩ is such a one).
  const auto painted = [&](const char* sign) {
    std::vector<OverlayRect> out;
    AddStatusLine(layout, sign, out);
    return Paint(out, 1920, 1080);
  };
  const auto question = painted("?");
  const auto box = painted("\u2229");
  EXPECT_NE(question, box);
  for (const char* sign : {"\u0394", "\u03b5", "\u2080", "\u2013", "E", "\u00e6", "\u00f8", "\u00e5", "/"}) {
    const auto image = painted(sign);
    EXPECT_NE(image, question) << sign;
    EXPECT_NE(image, box) << sign;
  }
  // A line longer than the strip is cut at its width.
  std::vector<OverlayRect> lengthy;
  AddStatusLine(LayoutWindow(640, 500, 640, 480, true), std::string(200, 'x'), lengthy);
  for (const OverlayRect& r : lengthy) EXPECT_LE(r.x + r.w, 640);
}

// The lit rows of `rgb` in a painted image: how high its text stands.
int LitHeight(const std::vector<std::uint32_t>& image, std::uint32_t rgb) {
  int top = -1, bottom = -1;
  for (std::size_t i = 0; i < image.size(); ++i) {
    if (image[i] != (0xFF000000u | rgb)) continue;
    const int y = static_cast<int>(i / 1920);
    if (top < 0) top = y;
    bottom = y;
  }
  return top < 0 ? 0 : bottom - top + 1;
}

// Read from the back of a room at 1920x1080: the status line, a disc's number and the key stand
// at least as high as the menus' characters, which fill the screen as the text screen does.
TEST(OverlayTexts, AsHighAsTheMenusAt1080p) {
  const PictureFit menus = FitPicture(1920, 1080, 640, 400);
  const font::Glyph& eight = font::GlyphOf('8');
  const int litRows = static_cast<int>(std::count_if(eight.begin(), eight.end(), [](std::uint8_t b) { return b != 0; }));
  const int menuHeight = litRows * font::kTextCellHeight / 8 * menus.height / 400;
  ASSERT_GE(menuHeight, 37);  // 14 of the text screen's 400 rows on 1080
  const WindowLayout layout = LayoutWindow(1920, 1080, 640, 480, true);
  std::vector<OverlayRect> status;
  AddStatusLine(layout, "8", status);
  EXPECT_GE(LitHeight(Paint(status, 1920, 1080), 0xFFFF55), menuHeight) << "the status line";
  BodyPlaces places = DefaultFrameWith({{300.5F, 200.5F, 12, 8}});
  std::vector<OverlayRect> disc;
  AddBodyMarks(layout, 640, 480, places, disc);
  // The disc, the number beside it and the key's disc and number, all in light red.
  const auto marks = Paint(disc, 1920, 1080);
  const int keyLeft = layout.picture.x + 614 * layout.picture.width / 640;
  std::vector<std::uint32_t> key(marks), beside(marks);
  for (std::size_t i = 0; i < marks.size(); ++i) (static_cast<int>(i % 1920) < keyLeft ? key : beside)[i] = 0xFF000000u;
  const int besideLeft = layout.picture.x + 300 * layout.picture.width / 640 + 10;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const int x = static_cast<int>(i % 1920);
    if (x < besideLeft || x >= keyLeft) beside[i] = 0xFF000000u;
  }
  EXPECT_GE(LitHeight(beside, kPalette[12]), menuHeight) << "the number beside the disc";
  EXPECT_GE(LitHeight(key, kPalette[12]), menuHeight) << "the key";
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The picture a window shows, for saving: repeated by the whole factor, the strip under it with
// the status line, the marks over it; without marks and status the plain picture repeated.
TEST(ComposeWindowPicture, ThePictureRepeatedWithWhatTheWindowAdds) {
  Framebuffer picture;
  for (int x = 0; x < 640; ++x) picture.pixels[static_cast<std::size_t>(100) * 640 + x] = 4;  // a red line
  picture.pixels[static_cast<std::size_t>(300) * 640 + 200] = 12;
  const BodyPlaces places = DefaultFrameWith({{200.5F, 300.5F, 12, 1}});
  struct Case {
    int factor;
    bool status;
    bool marks;
  };
  for (const Case& c : {Case{1, true, true}, Case{2, true, true}, Case{3, false, false}}) {
    SCOPED_TRACE(c.factor);
    const Framebuffer out = ComposeWindowPicture(picture, c.factor, c.status ? "t = 1" : "", c.marks ? &places : nullptr);
    const int f = c.factor;
    ASSERT_EQ(out.width, 640 * f);
    ASSERT_EQ(out.height, (480 + (c.status ? 20 : 0)) * f);
    for (int dy = 0; dy < f; ++dy) EXPECT_EQ(out.At(17 * f + f - 1, 100 * f + dy), 4) << "the line, repeated";
    EXPECT_EQ(out.At(17 * f, 99 * f + f - 1), 0);
    int disc = 0, status = 0;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        disc += y < 480 * f && out.At(x, y) == 12;
        status += y >= 480 * f && out.At(x, y) == 14;
      }
    if (c.marks) {
      EXPECT_GE(disc, 20 * f * f) << "a disc, not the one pixel";
    } else {
      EXPECT_EQ(disc, f * f) << "the plain pixel, repeated";
    }
    EXPECT_EQ(status > 0, c.status);
  }
}

}  // namespace
}  // namespace platform
