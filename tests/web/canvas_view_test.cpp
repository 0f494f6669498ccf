// The page's view composed by the rows that changed, held against the whole view worked out
// pixel by pixel from the layout, the palette and the window's overlay, frame after frame of a
// picture being drawn on, the marks moving and the status line changing, at canvas sizes that
// enlarge, shrink and leave margins; and the rows it reports as changed against the rows that did
// (none for the same frame again).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/web/canvas_view.h"

namespace {

using platform::BodyPlaces;
using platform::CanvasView;
using platform::Framebuffer;
using platform::RowSpan;

// The whole view as the desktop window composes a picture: each canvas pixel the picture pixel
// under it (or black beside it) in 0xAARRGGBB, the overlay painted over, then R and B swapped
// into the canvas's byte order.
std::vector<std::uint32_t> WholeView(const Framebuffer& picture, int width, int height, const std::string& status,
                                     const BodyPlaces* places) {
  const platform::WindowLayout layout = platform::LayoutWindow(width, height, picture.width, picture.height, !status.empty());
  const platform::PictureFit& fit = layout.picture;
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height, 0xFF000000u);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x < fit.x || x >= fit.x + fit.width || y < fit.y || y >= fit.y + fit.height) continue;
      const int sx = static_cast<int>(static_cast<long long>(x - fit.x) * picture.width / fit.width);
      const int sy = static_cast<int>(static_cast<long long>(y - fit.y) * picture.height / fit.height);
      argb[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | platform::kPalette[picture.At(sx, sy) & 15];
    }
  }
  std::vector<platform::OverlayRect> rects;
  if (places && places->count > 0) platform::AddBodyMarks(layout, picture.width, picture.height, *places, rects);
  platform::AddStatusLine(layout, status, rects);
  platform::PaintRects(rects, width, height, argb);
  for (std::uint32_t& c : argb) c = 0xFF000000u | platform::CanvasOrder(c & 0xFFFFFF);
  return argb;
}

struct Size {
  int width, height;
};

// Frames of a run: trails drawn, now and then a line wiped or the picture cleared, the bodies'
// places moving (some frames without marks), the status line's time running on, gone at times.
class Frames {
 public:
  Frames(int pictureWidth, int pictureHeight, unsigned seed) : gen_(seed) {
    picture_.width = pictureWidth;
    picture_.height = pictureHeight;
    picture_.pixels.assign(static_cast<std::size_t>(pictureWidth) * pictureHeight, 0);
    places_.left = 1, places_.top = 1, places_.right = pictureWidth - 2, places_.bottom = pictureHeight - 2;
    places_.count = 14;
    for (int i = 0; i < places_.count; ++i) {
      places_.at[i].x = Uniform(0, pictureWidth), places_.at[i].y = Uniform(0, pictureHeight);
      places_.at[i].colour = static_cast<std::uint8_t>(9 + i % 7), places_.at[i].number = static_cast<std::uint8_t>(i + 1);
    }
  }
  void Next(int frame) {
    for (int i = 0; i < places_.count; ++i) {
      auto& p = places_.at[i];
      for (int s = 0; s < 5; ++s) {
        p.x = std::clamp(p.x + Uniform(-1.5F, 1.5F), 1.0F, static_cast<float>(picture_.width - 2));
        p.y = std::clamp(p.y + Uniform(-1.5F, 1.5F), 1.0F, static_cast<float>(picture_.height - 2));
        picture_.pixels[static_cast<std::size_t>(p.y) * picture_.width + static_cast<std::size_t>(p.x)] = p.colour;
      }
    }
    if (frame % 7 == 3) {  // a line wiped
      const std::size_t row = gen_() % picture_.height;
      std::fill_n(&picture_.pixels[row * picture_.width], picture_.width, 0);
    }
    if (frame == 20) picture_.pixels.assign(picture_.pixels.size(), 0);
    status_ = frame % 11 == 10 ? std::string() : "vombern – t = " + std::to_string(frame * 0.0125) + " år";
    marks_ = frame % 9 != 4;
  }
  const Framebuffer& Picture() const { return picture_; }
  const std::string& Status() const { return status_; }
  const BodyPlaces* Places() const { return marks_ ? &places_ : nullptr; }

 private:
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(gen_); }
  std::mt19937 gen_;
  Framebuffer picture_;
  BodyPlaces places_;
  std::string status_;
  bool marks_ = true;
};

TEST(CanvasView, EachViewIsTheWholeViewAndItsSpansAreTheRowsThatChanged) {
  struct Case {
    Size picture;
    std::vector<Size> views;  // the canvas's sizes, one after the other in the run
  };
  const Case cases[] = {
      {{640, 480}, {{1100, 825}}},               // enlarged by 1.72: rows shown twice and once
      {{640, 480}, {{640, 480}, {1280, 960}}},  // whole factors, then a resize mid-run
      {{640, 480}, {{1900, 1000}}},              // wide: black margins beside the picture
      {{640, 480}, {{400, 700}}},                // shrunk, black above and below
      {{720, 348}, {{1024, 768}, {333, 250}}},
  };
  int unchanged = 0, composedRows = 0;
  for (const Case& c : cases) {
    Frames frames(c.picture.width, c.picture.height, static_cast<unsigned>(c.picture.width + c.views.size()));
    CanvasView view;
    std::vector<std::uint32_t> before;
    for (int frame = 0; frame < 40; ++frame) {
      const Size size = c.views[frame * c.views.size() / 40];
      frames.Next(frame);
      if (frame == 30) view.Forget();  // a text screen between
      const std::vector<RowSpan> spans =
          view.Compose(frames.Picture(), size.width, size.height, frames.Status(), frames.Places());
      const std::vector<std::uint32_t> whole =
          WholeView(frames.Picture(), size.width, size.height, frames.Status(), frames.Places());
      ASSERT_EQ(view.Pixels(), whole) << "frame " << frame << " at " << size.width << "x" << size.height;
      // Every row outside the spans is the row shown before, at the same size; the spans are in
      // order, apart and within the canvas.
      std::vector<bool> inSpan(static_cast<std::size_t>(size.height), false);
      int end = -1;
      for (const RowSpan& s : spans) {
        ASSERT_TRUE(s.first > end && s.first < s.end && s.end <= size.height) << s.first << ".." << s.end;
        end = s.end;
        for (int y = s.first; y < s.end; ++y) inSpan[static_cast<std::size_t>(y)] = true;
      }
      const bool sameSize = before.size() == whole.size();
      for (int y = 0; y < size.height; ++y) {
        if (inSpan[static_cast<std::size_t>(y)]) {
          ++composedRows;
          continue;
        }
        ASSERT_TRUE(sameSize && frame != 30) << "frame " << frame << ": row " << y << " left out of a whole view";
        const std::size_t at = static_cast<std::size_t>(y) * size.width;
        ASSERT_TRUE(std::equal(before.begin() + at, before.begin() + at + size.width, whole.begin() + at))
            << "frame " << frame << ": row " << y << " changed outside the spans";
        ++unchanged;
      }
      before = whole;
      // The same frame again changes no row.
      if (frame % 5 == 0) {
        EXPECT_TRUE(view.Compose(frames.Picture(), size.width, size.height, frames.Status(), frames.Places()).empty())
            << "frame " << frame;
        ASSERT_EQ(view.Pixels(), whole);
      }
    }
  }
  // Both kinds of row were met.
  EXPECT_GT(unchanged, 10000);
  EXPECT_GT(composedRows, 10000);
}

}  // namespace
