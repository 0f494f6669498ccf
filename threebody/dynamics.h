// The physics of vomber3: softened Newtonian gravity between three bodies, the Runge-Kutta-Nystrom
// step with three force evaluations on the stop data, and the frame that moves and turns with
// bodies 1 and 2. Every named intermediate is stored as a Real6, so a run is a fixed function of
// its start data.
#pragma once

#include "screens/run_messages.h"
#include "threebody/parameters.h"

namespace threebody {

// Gm1..Gm3 and dt2, dt6, dt8 from the parameter set; at every run start.
void SetRunConstants();

// ax1..ay3 at the six positions; reads Gm1..Gm3 and rmin1..rmin3.
void Accelerations(Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3);

// dx1..dvy3 of one step from the stop data; the stop data stay as they are.
void StepIncrements();

// One time step of the stop data: the increments, the time, the old positions saved (xold1 ..
// yold3), then the increments added.
void AdvanceStep();

// The same step by the extended evaluation alone (AdvanceStep uses it where the double
// evaluation cannot decide); for comparisons.
void ExtendedAdvanceStep();

// Body 3 in the frame where body 1 lies at (xr1, 0) and body 2 at (xr1 + r12, 0).
void ToRelativeFrame(Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3, Real6& xrel,
                     Real6& yrel, Real6& r12);

// Collision also where the relative frame meets r12 = 0.
using screens::StepFault;

// The fault of the last AdvanceStep: Collision when one of its evaluations met a zero
// denominator, else Overflow when any value it stored (a squared distance, a distance, a
// denominator, an acceleration, a stage value, an increment or a stop value) is not usable.
StepFault LastStepFault();

// AdvanceStep and its fault, as a run takes them: on a fault the stop data are put back as they
// were before the step (xold1 .. yold3 hold those positions either way). Only a step the double
// evaluation hands over can fault, so only such a step keeps a copy.
StepFault AdvanceStepOrKeep();

}  // namespace threebody
