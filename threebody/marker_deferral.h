// What a displayed run draws per step, the erase and redraw of moving markers kept back until
// the picture can be seen, and its trail pixels. The run calls these; the picture
// whenever it can be seen is the one of drawing everything at once.
#pragma once

#include <cstdint>

#include "threebody/dynamics.h"
#include "threebody/parameters.h"

namespace threebody {

// A new run keeps nothing back; after its frame is drawn, the world window sets how near a
// trail pixel must come to a marker kept back to bring it out first.
void ClearKeptBack();
void SetNearnessSlack();

// A marker moves from (xold, yold) to (x, y): erased and drawn again, or only noted.
void MoveMarker(int body, Real6 xold, Real6 yold, Real6 x, Real6 y, Real6 rmin, Real6 d,
                std::uint8_t colour);

// One pixel more of a trail.
void TrailPixel(Real6 x, Real6 y, std::uint8_t colour);

// The step of the plain frame: each body's marker to its stop position, or its trail pixel there.
// It cannot fault; the None it gives lets DrawStep end in it rather than call it.
StepFault DrawPlainFrameStep();

// Everything kept back, drawn: before the picture can be seen and before a plain-colour drawing.
void FlushKeptBack();


}  // namespace threebody
