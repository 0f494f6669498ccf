// The coordinate frame (KS): graphics mode on, the world window fixed, frame, ticks and labels
// drawn, and the viewport left clipped to the inside of the frame.
#pragma once

#include <cstdint>

#include "real6/real6.h"

namespace plot {

// False when the window cannot be drawn: an edge is not a usable Real6, or the difference of two
// edges lies beyond the range of Real6. Callers check before they start a run.
bool FrameBoundsUsable(real6::Real6 xmin, real6::Real6 xmax, real6::Real6 ymin, real6::Real6 ymax);

void DrawKS(real6::Real6 xmin, real6::Real6 xmax, real6::Real6 ymin, real6::Real6 ymax,
            std::int8_t talfelt, std::int8_t taldec);

}  // namespace plot
