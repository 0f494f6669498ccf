// The page's view of the picture, composed by the rows that changed: see canvas_view.h. A canvas
// row shows one picture row through the layout, and the overlay's rectangles over it in order; so
// a row whose picture row holds the same pixels, under the same rectangles as in the last view,
// is the same row as before. Every other row is composed anew, its rectangles painted over it;
// the plain twin is the whole view (Forget before Compose), which the tests hold it against.
#include "platform/web/canvas_view.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;  // the same in either byte order

}  // namespace

// The canvas's columns and rows mapped onto the picture's, once a layout.
void CanvasView::Relayout(const Framebuffer& picture) {
  const PictureFit& fit = layout_.picture;
  const int x0 = std::clamp(fit.x, 0, width_), x1 = std::clamp(fit.x + fit.width, x0, width_);
  columns_.clear();
  for (int vx = x0; vx < x1; ++vx)
    columns_.push_back(static_cast<int>(static_cast<long long>(vx - fit.x) * picture.width / fit.width));
  rowSource_.assign(static_cast<std::size_t>(height_), -1);
  for (int vy = 0; vy < height_ && x0 < x1; ++vy) {
    const int y = vy - fit.y;
    if (y >= 0 && y < fit.height)
      rowSource_[static_cast<std::size_t>(vy)] = static_cast<int>(static_cast<long long>(y) * picture.height / fit.height);
  }
}

// Each canvas row's rectangles, in painting order: `first[y]` .. `first[y + 1]` - 1 in `at`.
void CanvasView::RowRects::Index(const std::vector<OverlayRect>& rects, int height) {
  first.assign(static_cast<std::size_t>(height) + 1, 0);
  auto rows = [height](const OverlayRect& r) {
    return std::pair{std::clamp(r.y, 0, height), std::clamp(r.y + r.h, 0, height)};
  };
  for (const OverlayRect& r : rects)
    for (auto [y, y1] = rows(r); y < y1; ++y) ++first[static_cast<std::size_t>(y) + 1];
  for (std::size_t y = 1; y < first.size(); ++y) first[y] += first[y - 1];
  at.resize(first.back());
  fill.assign(first.begin(), first.end() - 1);
  for (const OverlayRect& r : rects)
    for (auto [y, y1] = rows(r); y < y1; ++y) at[fill[static_cast<std::size_t>(y)]++] = r;
}

bool CanvasView::RowRects::SameRow(const RowRects& other, int y) const {
  const auto row = static_cast<std::size_t>(y);
  return std::equal(at.begin() + first[row], at.begin() + first[row + 1], other.at.begin() + other.first[row],
                    other.at.begin() + other.first[row + 1]);
}

// A row of the picture enlarged, black beside it; a copy of the row above where that shows the
// same picture row and was composed in this view too.
void CanvasView::ComposeRow(const Framebuffer& picture, int vy) {
  const std::size_t width = static_cast<std::size_t>(width_);
  std::uint32_t* out = &pixels_[static_cast<std::size_t>(vy) * width];
  const int sy = rowSource_[static_cast<std::size_t>(vy)];
  if (sy < 0) {
    std::fill(out, out + width, kBlack);
    return;
  }
  if (vy > 0 && dirty_[static_cast<std::size_t>(vy) - 1] && rowSource_[static_cast<std::size_t>(vy) - 1] == sy) {
    std::copy(out - width, out, out);
    return;
  }
  const int x0 = std::clamp(layout_.picture.x, 0, width_);
  const std::size_t x1 = static_cast<std::size_t>(x0) + columns_.size();
  std::fill(out, out + x0, kBlack);
  std::fill(out + x1, out + width, kBlack);
  const std::uint8_t* row = &picture.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(picture.width)];
  std::uint32_t* pixel = out + x0;
  for (const int column : columns_) *pixel++ = kCanvasPalette[row[column] & 15];
}

const std::vector<RowSpan>& CanvasView::Compose(const Framebuffer& picture, int width, int height,
                                                std::string_view status, const BodyPlaces* places) {
  const WindowLayout layout = LayoutWindow(width, height, picture.width, picture.height, !status.empty());
  const bool whole = !composed_ || width != width_ || height != height_ || picture.width != pictureWidth_ ||
                     picture.height != pictureHeight_ || layout != layout_ || shown_.size() != picture.pixels.size();
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width);
  if (whole) {
    width_ = width, height_ = height;
    pictureWidth_ = picture.width, pictureHeight_ = picture.height;
    layout_ = layout;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Relayout(picture);
    dirty_.assign(static_cast<std::size_t>(height), 1);
  } else {
    // The picture rows that changed, then the canvas rows that show them.
    changed_.assign(static_cast<std::size_t>(picture.height), 0);
    for (std::size_t sy = 0; sy < changed_.size(); ++sy)
      changed_[sy] = std::memcmp(&shown_[sy * rowBytes], &picture.pixels[sy * rowBytes], rowBytes) != 0;
  }
  rects_.clear();
  if (places && places->count > 0) AddBodyMarks(layout_, picture.width, picture.height, *places, rects_);
  AddStatusLine(layout_, status, rects_);
  for (OverlayRect& r : rects_) r.rgb = CanvasOrder(r.rgb);
  rowRects_.Index(rects_, height_);
  if (!whole) {
    // A row is composed anew where its picture row or its rectangles changed.
    dirty_.assign(static_cast<std::size_t>(height), 0);
    for (std::size_t vy = 0; vy < dirty_.size(); ++vy)
      dirty_[vy] = (rowSource_[vy] >= 0 && changed_[static_cast<std::size_t>(rowSource_[vy])]) ||
                   !rowRects_.SameRow(lastRowRects_, static_cast<int>(vy));
  }

  spans_.clear();
  for (int vy = 0; vy < height_; ++vy) {
    if (!dirty_[static_cast<std::size_t>(vy)]) continue;
    ComposeRow(picture, vy);
    if (!spans_.empty() && spans_.back().end == vy) ++spans_.back().end;
    else spans_.push_back({vy, vy + 1});
  }
  // The rectangles over the rows composed just now; the other rows keep the same ones.
  for (const RowSpan& span : spans_) {
    for (int y = span.first; y < span.end; ++y) {
      const auto row = static_cast<std::size_t>(y);
      std::uint32_t* out = &pixels_[row * static_cast<std::size_t>(width_)];
      for (std::size_t i = rowRects_.first[row]; i < rowRects_.first[row + 1]; ++i) {
        const OverlayRect& r = rowRects_.at[i];
        const int x0 = std::clamp(r.x, 0, width_), x1 = std::clamp(r.x + r.w, 0, width_);
        if (x0 < x1) std::fill(out + x0, out + x1, 0xFF000000u | r.rgb);
      }
    }
  }
  shown_ = picture.pixels;
  std::swap(lastRowRects_, rowRects_);
  composed_ = true;
  return spans_;
}

}  // namespace platform
