// The simulation run of vombern: the run state advanced step by step from tstart to tstop and
// shown after every step, as pixel trails or circles in the coordinate frame or as lines of
// text; ENTER or ESC breaks off, SPACE pauses and shows the time.
#pragma once

#include <string_view>

#include "nbody/parameters.h"
#include "screens/run_messages.h"

namespace nbody {

// One run from the start data; returns in text mode with the stop data in state and t. A step
// that meets two bodies at one point or a value beyond the range of Real6 stops the run with a
// message, the state before that step kept; a frame that cannot be drawn is refused at the start.
void RunSimulation();

// The run's start: the start data of bodies 1..N into state, t = tstart, dt2 and dt6.
void CopyStartData();

// Bodies 1..N at the positions in state: pixels in their colours (fmrk 0) or circles of radius
// rmin (any other fmrk).
void DrawBodies();

// The circles of bodies 1..N at xold, yold in the background colour.
void EraseBodies();

// One text line per body: the time and the body's position.
void ListPositions();

// The messages of a run that cannot go on, shared with vomber3.
using screens::kBoundsMessage;
using screens::kCollisionMessage;
using screens::kOverflowMessage;

}  // namespace nbody
