// vombern's set-up view: its bodies lent to the shared view (screens/setup_view.h).
#pragma once

#include "screens/setup_view.h"

namespace nbody {

// The view over bodies 1..N; Start when its start key was pressed.
screens::SetupEnd SetupMenu();

// A new body N + 1 (at most MaxN) with the given start data and the mass and rmin of body
// `from`, as Data 2's count change brings it in; false at MaxN.
bool AddBody(int from, real6::Real6 x, real6::Real6 y, real6::Real6 vx, real6::Real6 vy);
// Body i taken out, bodies i + 1..N moving down one number; false when N is 1.
bool RemoveBody(int i);

}  // namespace nbody
