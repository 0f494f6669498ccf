// Where the desktop window shows the picture: as large as fits at the picture's own aspect,
// centred, with the whole factor of the sharp first step; and the picture shrunk for a window
// smaller than it, so that no lit pixel gets lost between two window pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace platform {

struct PictureFit {
  int x = 0;  // the picture's place in the window, in window pixels
  int y = 0;
  int width = 0;
  int height = 0;
  int factor = 0;  // the largest whole factor within that size; 0 when smaller than the picture
  friend bool operator==(const PictureFit&, const PictureFit&) = default;
};
PictureFit FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// The framebuffer at width x height (at most its own size) as 0xAARRGGBB: each pixel covers a
// box of the picture's pixels and takes the colour most of the lit ones (not 0) have, black only
// where none is lit.
void ShrinkPicture(const Framebuffer& framebuffer, int width, int height, std::vector<std::uint32_t>& argb);

}  // namespace platform
