// The bodies' current places in the picture, handed to the host beside the run so that the window
// can draw them large over the exact picture and the terminal can mark them. Worked out from the
// stored values when the host asks; the framebuffer never sees them.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kMaxBodyPlaces = 21;

struct BodyPlace {
  float x = 0.0F;  // framebuffer pixels, pixel (i, j) covering [i, i+1) x [j, j+1)
  float y = 0.0F;
  std::uint8_t colour = 15;
  std::uint8_t number = 0;  // as the program numbers its bodies, from 1
  friend bool operator==(const BodyPlace&, const BodyPlace&) = default;
};

struct BodyPlaces {
  int count = 0;
  std::array<BodyPlace, kMaxBodyPlaces> at{};
  // The inside of the frame the run draws in, framebuffer pixels, ends inclusive: only places
  // within it are listed, and marks are kept inside it.
  int left = 0, top = 0, right = -1, bottom = -1;
  friend bool operator==(const BodyPlaces&, const BodyPlaces&) = default;
};

}  // namespace platform
