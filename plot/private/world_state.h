// The world window's state as DrawKS sets it: the frame's edges in world units and device
// pixels, and the scale between them.
#pragma once

#include <cstdint>

#include "real6/real6.h"

namespace plot {

struct KsState {
  std::int16_t ksMaxX = 0, ksMaxY = 0;
  real6::Real6 ksXmin, ksYmin;
  real6::Real6 ksXmax, ksYmax;
  real6::Real6 ksXrange, ksYrange;
  real6::Real6 ksXscale, ksYscale;
  std::int16_t ksLeft = 0, ksTop = 0, ksRight = 0, ksBottom = 0;
  std::int16_t ksWidth = 0, ksHeight = 0;
};

namespace detail {
extern constinit KsState ksState;
}  // namespace detail

// The library's state; only DrawKS writes it (tests may set it directly).
inline KsState& Ks() { return detail::ksState; }

}  // namespace plot
