// The simulation run of vomber3: the stop data advanced step by step from tstart to tstop and
// shown after every step, as star markers or pixel trails in the coordinate frame (optionally the
// frame moving and turning with bodies 1 and 2), or as lines of text.
#pragma once

#include <cstdint>

#include "threebody/dynamics.h"
#include "threebody/parameters.h"

namespace threebody {

// One run from the start data; returns in text mode, leaving the last state in stopdata.
void RunSimulation();

// The run's start: the start data and tstart into the stop data.
void CopyStartToStop();

// Shows the change of the latest step. Collision when the relative frame meets bodies 1 and 2 at
// one point, Overflow when its numbers are not usable; nothing is drawn then.
StepFault DrawStep();

// An eight-pointed star whose tips lie on the circle of radius r about (x, y); d = r/sqrt(2).
// Drawn by exclusive or, a second call at the same place restores what lay under it.
void DrawMarker(Real6 x, Real6 y, Real6 r, Real6 d, std::uint8_t colour);

// Three lines on the text screen: the time and the position of each body.
void WritePositions();

// On (the default), a moving marker's erase and redraw are kept back until the picture can be
// seen or something in plain colour may be drawn over them; off, each step draws them at once.
// The framebuffer is the same either way whenever it can be seen; tests compare the two.
void DeferMarkers(bool on);

}  // namespace threebody
