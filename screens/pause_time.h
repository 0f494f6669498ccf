// The run's time written in the frame while a picture run of either program pauses, and wiped
// when it goes on.
#pragma once

#include <cstdint>

#include "real6/real6.h"

namespace screens {

// "t = " and the time in the numbers' format, at a twentieth of the frame's width and height
// from its lower left corner, in the colour given: yellow to show it, the background's to wipe it
// (the same text drawn over in the background colour leaves no pixel and no label of it).
void DrawPauseTime(real6::Real6 t, int width, int decimals, std::uint8_t colour);

}  // namespace screens
