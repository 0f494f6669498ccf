// The world window: world coordinates (x right, y up) mapped onto the inside of the frame that
// DrawKS set, and the drawing procedures that work in them.
#pragma once

#include <cstdint>
#include <string_view>

#include "plot/graph.h"
#include "plot/private/world_quick.h"
#include "plot/private/world_state.h"
#include "real6/real6.h"

namespace plot {

// Points whose device coordinate does not fit in 16 signed bits (or are not finite) are skipped.
// A line to a skipped point, or from one, is not drawn; a line to a point that fits after a
// skipped one only moves the pointer there, so the rest of a path is drawn again.

// The device pixel of a world point as the procedures below map it (in double where that
// decides it, see world_quick.h); false for a point they skip.
// WorldPutPixel is this and PutPixel. A caller that draws many points does better to work out
// all their device points before the first PutPixel: a pixel store whose address comes late
// holds up the arithmetic behind it.
inline bool WorldDevicePoint(real6::Real6 x, real6::Real6 y, std::int16_t& X, std::int16_t& Y) {
  if (const QuickPoint quick = WorldDevicePointQuick(x, y, X, Y); quick != QuickPoint::kUndecided)
    return quick == QuickPoint::kFits;
  std::int64_t dx = 0, dy = 0;
  WorldDeviceValues(x, y, dx, dy);
  if (!Fits16(dx) || !Fits16(dy)) return false;
  X = static_cast<std::int16_t>(dx);
  Y = static_cast<std::int16_t>(dy);
  return true;
}

// Where a world point lies in the whole picture, for marks drawn beside it: the middle of the
// pixel WorldPutPixel lights for it, in absolute framebuffer pixels; false for a point it skips or
// one outside the inside of the frame that DrawKS drew. Reads the frame's state only, so it may be
// asked at any time during a run.
bool WorldPicturePlace(real6::Real6 x, real6::Real6 y, float& X, float& Y);

void WorldMoveTo(real6::Real6 x, real6::Real6 y);
void WorldLineTo(real6::Real6 x, real6::Real6 y);

// WorldDevicePoint, then PutPixel.
void WorldPutPixel(real6::Real6 x, real6::Real6 y, std::uint16_t color);

void WorldOutTextXY(real6::Real6 x, real6::Real6 y, std::string_view text);
void WorldCircle(real6::Real6 x, real6::Real6 y, real6::Real6 r);

}  // namespace plot
