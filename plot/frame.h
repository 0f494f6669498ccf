// The coordinate frame (KS): graphics mode on, the world window fixed, frame, ticks and labels
// drawn, and the viewport left clipped to the inside of the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "console/pstring.h"
#include "plot/world.h"
#include "real6/real6.h"

namespace plot {

// False when the window cannot be drawn: an edge is not a usable Real6, or the difference of two
// edges lies beyond the range of Real6. Callers check before they start a run.
bool FrameBoundsUsable(real6::Real6 xmin, real6::Real6 xmax, real6::Real6 ymin, real6::Real6 ymax);

void DrawKS(real6::Real6 xmin, real6::Real6 xmax, real6::Real6 ymin, real6::Real6 ymax,
            std::int8_t talfelt, std::int8_t taldec);

// What DrawKS draws, worked out without drawing: the numbers of the frame, for tests.
struct FrameTick {
  real6::Real6 t;  // world position along the axis
  bool major = false;
  real6::Real6 length;  // world units, outward from the frame
};

struct FrameLabel {
  real6::Real6 t;     // the value shown
  real6::Real6 x, y;  // world point of the text's top-left corner
  console::String255 text;
};

struct FrameAxis {
  real6::Real6 major, minor, label;  // the three steps
  std::vector<FrameTick> ticks;
  std::vector<FrameLabel> labels;
};

struct FramePlan {
  std::int8_t talfelt = 0, taldec = 0;  // after the format limits
  KsState ks;                           // the world window DrawKS leaves behind
  FrameAxis x, y;
};

// Tick and label loops stop after this many marks, or when adding the step no longer moves t
// (a window far narrower than the magnitude of its edges).
inline constexpr int kMaxFrameMarks = 10000;

FramePlan PlanKS(real6::Real6 xmin, real6::Real6 xmax, real6::Real6 ymin, real6::Real6 ymax,
                 std::int8_t talfelt, std::int8_t taldec, std::int16_t maxX, std::int16_t maxY);

}  // namespace plot
