// The window's placement of the picture and the shrinking that keeps every lit pixel.
#include "platform/window/picture_fit.h"

#include <algorithm>
#include <array>

namespace platform {

// Each side is the smaller of the window's own and what the other side allows at the picture's
// aspect: 640x480 in a 1000x600 window gives 800x600 at x 100, factor 1. An empty window or
// picture returns the all-zero fit before any division.
PictureFit FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
  PictureFit fit;
  if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return fit;
  fit.width = std::min(windowWidth, windowHeight * pictureWidth / pictureHeight);
  fit.height = std::min(windowHeight, windowWidth * pictureHeight / pictureWidth);
  fit.x = (windowWidth - fit.width) / 2;
  fit.y = (windowHeight - fit.height) / 2;
  fit.factor = std::min(fit.width / pictureWidth, fit.height / pictureHeight);
  return fit;
}

void ShrinkPicture(const Framebuffer& fb, int width, int height, std::vector<std::uint32_t>& argb) {
  argb.assign(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)), 0xFF000000u);
  // An enlargement would give boxes without pixels, so it leaves the image black.
  if (width <= 0 || height <= 0 || width > fb.width || height > fb.height) return;
  std::array<int, 16> counts{};
  for (int dy = 0; dy < height; ++dy) {
    // Each box starts where the previous one ended, so none of the rows is skipped or counted
    // twice: 480 rows to 300 gives 0-1, then 1-3.
    const int y0 = dy * fb.height / height;
    const int y1 = (dy + 1) * fb.height / height;
    for (int dx = 0; dx < width; ++dx) {
      const int x0 = dx * fb.width / width;
      const int x1 = (dx + 1) * fb.width / width;
      counts.fill(0);
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = &fb.pixels[static_cast<std::size_t>(y) * fb.width];
        for (int x = x0; x < x1; ++x) ++counts[row[x] & 15];
      }
      int colour = 0;
      // Counting starts at 1, so one lit pixel beats any number of black ones; a tie keeps the
      // lower index.
      for (int c = 1; c < 16; ++c)
        if (counts[c] > 0 && (colour == 0 || counts[c] > counts[colour])) colour = c;
      argb[static_cast<std::size_t>(dy) * width + dx] = 0xFF000000u | kPalette[colour];
    }
  }
}

}  // namespace platform
