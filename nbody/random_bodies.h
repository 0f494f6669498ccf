// The random generation screen of vombern: the ranges for positions, velocities and masses,
// and the generation of new start data for bodies 1..N within them.
#pragma once

namespace nbody {

void ShowRandomRanges();
void RandomMenu();
// New x, y, vx, vy and m for bodies 1..N, drawn uniformly from the ranges.
void GenerateBodies();

}  // namespace nbody
