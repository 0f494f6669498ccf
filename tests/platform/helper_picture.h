// The picture the file tests write: a pattern of the 16 colours, as PNG bytes.
#pragma once

#include <string>

#include "platform/display.h"
#include "plot/png_dump.h"

namespace files_test {

inline std::string PictureBytes(int width) {
  platform::Framebuffer fb;
  fb.width = width;
  fb.height = 8;
  fb.pixels.assign(static_cast<std::size_t>(fb.width * fb.height), 0);
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x) fb.pixels[static_cast<std::size_t>(y * fb.width + x)] = static_cast<std::uint8_t>((x * 5 + y * 3) % 16);
  std::string bytes;
  plot::EncodePng(fb, bytes);
  return bytes;
}

}  // namespace files_test
