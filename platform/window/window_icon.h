// The window's icon, drawn from the shapes of the project's icon (packaging/vomber.svg): the
// blue screen with its yellow frame and ticks, the heavy green body, the light cyan one and its
// trail of steps. Plain pixels, so that the window needs no image loader for it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The icon at size x size pixels, 0xAARRGGBB row by row, edges smoothed (4x4 samples a pixel);
// transparent outside the rounded square.
std::vector<std::uint32_t> WindowIconPixels(int size);

}  // namespace platform
