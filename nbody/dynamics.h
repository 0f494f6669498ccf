// The physics of vombern: Newtonian gravity between bodies 1..N with a softened pull inside the
// sum of two minimum distances, and the classical fourth-order Runge-Kutta step on the run state.
// Every stored value is a Real6, so a run's state is a fixed function of its start data.
#pragma once

#include <algorithm>

#include "nbody/parameters.h"
#include "real6/store_batch.h"
#include "screens/run_messages.h"

namespace nbody {

// The number of bodies that take part, kept within the tables whatever N holds.
inline int BodiesInUse() { return std::clamp<int>(params.N, 1, MaxN); }

// The batch store of the evaluation.
using real6::StoreFast;

// deriv[1..4N], ax[1..N], ay[1..N] from state[1..4N], m, rmin and G.
void Derivatives();

// Advances state[1..4N] by dt and t by dt; needs dt2 = dt/2 and dt6 = dt/6.
void RungeKuttaStep();

// How RungeKuttaStep works its values out; every way gives the same bits. Automatic is the
// build's choice (VOMBER_NBODY_STEP): by default the double evaluation in the widest lanes the
// processor runs that pay for the bodies (double_step.h). Extended is the evaluation in extended arithmetic over the
// unordered pairs, Literal that over ordered pairs as the equations read.
enum class StepPath { Automatic, Literal, Extended, DoubleBaseline, DoubleAvx2, DoubleAvx512 };

// From now on (tests and measurements); a path the processor cannot run is not taken.
void UseStepPath(StepPath path);
bool StepPathRuns(StepPath path);

// The path a step takes now, for the bodies in use.
StepPath ActiveStepPath();

// Puts state and t back to where the last RungeKuttaStep started.
void UndoStep();

using screens::StepFault;

// The fault of the last RungeKuttaStep: Collision when one of its evaluations met a zero
// denominator between two different bodies, else Overflow when any value it stored (a pair
// value, a partial sum, a stage state, the new state or t) is not usable.
StepFault LastStepFault();

}  // namespace nbody
