// The page's view of the picture: the framebuffer enlarged to the canvas's size with the desktop
// window's marks and status line, in the canvas's byte order, and which of its rows changed since
// the last view. A run changes a few rows a frame; only those are composed anew and handed to the
// canvas, so a frame costs the rows it changes, not the canvas's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/body_places.h"
#include "platform/display.h"
#include "platform/window/overlay.h"

namespace platform {

// 0xRRGGBB as the canvas takes it: little-endian bytes R, G, B (and A above them).
constexpr std::uint32_t CanvasOrder(std::uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
inline constexpr std::array<std::uint32_t, 16> kCanvasPalette = [] {
  std::array<std::uint32_t, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000u | CanvasOrder(kPalette[i]);
  return palette;
}();

// Canvas rows first .. end - 1.
struct RowSpan {
  int first = 0;
  int end = 0;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};
static_assert(sizeof(RowSpan) == 2 * sizeof(int), "the page reads the spans as pairs of ints");

class CanvasView {
 public:
  // The view of `picture` at width x height (each at least 1), with the bodies' marks when
  // `places` is given and the status line when `status` is not empty. Returns the rows that
  // differ from the view composed last, in order: every row after Forget or a change of size or
  // layout.
  const std::vector<RowSpan>& Compose(const Framebuffer& picture, int width, int height, std::string_view status,
                                      const BodyPlaces* places);
  // The canvas shows something else now (a text screen): the next view is composed whole.
  void Forget() { composed_ = false; }
  // The view as composed last, width x height in the canvas's byte order.
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

 private:
  void Relayout(const Framebuffer& picture);
  // The overlay's rectangles by the canvas rows they cover.
  struct RowRects {
    std::vector<std::size_t> first;  // per row and one more: where its rectangles begin in `at`
    std::vector<OverlayRect> at;
    std::vector<std::size_t> fill;
    void Index(const std::vector<OverlayRect>& rects, int height);
    bool SameRow(const RowRects& other, int row) const;
  };
  void ComposeRow(const Framebuffer& picture, int row);

  bool composed_ = false;
  int width_ = 0, height_ = 0;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  WindowLayout layout_;
  std::vector<std::uint32_t> pixels_;
  std::vector<int> columns_;           // the picture's column under each canvas column of it
  std::vector<int> rowSource_;         // the picture's row under each canvas row, -1 beside it
  std::vector<std::uint8_t> shown_;    // the picture's pixels the view was composed from
  std::vector<std::uint8_t> changed_;  // per picture row: differs from shown_
  std::vector<std::uint8_t> dirty_;    // per canvas row: to compose anew
  std::vector<OverlayRect> rects_;
  RowRects rowRects_, lastRowRects_;  // this view's and the last one's
  std::vector<RowSpan> spans_;
};

}  // namespace platform
