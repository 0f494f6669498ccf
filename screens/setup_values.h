// The numbers of the set-up view: how far a picture pixel reaches in world units, the decimals
// that make one pixel of drag count, and a dragged value stored as Data 1 stores it typed.
#pragma once

#include "console/pstring.h"
#include "real6/real6.h"

namespace screens {

// Decimals at which values one `perPixel` apart read differently: the step of the last decimal
// is below a tenth of a pixel, so one picture pixel always changes the value, and so does a
// pixel of a window or page that shows the picture up to ten times enlarged. 0..12.
int DragDecimals(double perPixel);

// `value` as the view shows it after a drag: fixed notation with `decimals` (fewer where the
// text would pass the 12 characters that a typed input keeps), no padding.
console::String255 ShownDecimal(real6::Real6 value, int decimals);

// What dragging `start` by `pixels` of `perPixel` world units each stores: the shown decimal
// read back as a typed number is (so typing the shown digits into Data 1 gives the same bits).
// No movement, or a value that cannot be stored, keeps `start` bit for bit.
real6::Real6 Dragged(real6::Real6 start, double pixels, real6::Extended perPixel, int decimals);

// The arrow scale: years of motion an arrow shows, a 1, 2 or 5 times a power of ten, so that
// the fastest body's arrow is about an eighth of the frame's width (`range` world units);
// `fastest` 0 counts as a speed of one range a year.
double ArrowYears(double range, double fastest);

}  // namespace screens
