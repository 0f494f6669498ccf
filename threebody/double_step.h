// The step of vomber3 worked out in double arithmetic, with the same results as the extended
// evaluation to the last bit.
//
// Every stored value has 40 significant bits, so a double evaluation with a known bound on its
// error decides the value's rounding unless a rounding boundary (a 40-bit half) lies within the
// bound; only such values, about one in a thousand, are worked out again by the extended
// evaluation in its own operand order. The double evaluation needs no fixed operand order: any
// evaluation whose error the bound covers gives the same stored value.
#pragma once

#include <string_view>

#include "real6/real6.h"

namespace threebody {

using real6::Real6;

// One AdvanceStep of the stop data, as the extended evaluation does it. False, with nothing
// written, when a denominator is zero or a value falls outside the range of Real6: then the
// extended step does it, and finds the fault. False always when the extended step alone was
// asked for.
bool DoubleAdvanceStep();

// ToRelativeFrame (dynamics.h) of stored positions and xr1, as the extended evaluation gives it.
// A value the double evaluation cannot decide is worked out by the extended one alone. False, with
// nothing written, where r12 is 0 or beyond the range: then the extended evaluation does it all.
// False always when the extended step alone was asked for.
bool DoubleRelativeFrame(Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3, Real6 xr1,
                         Real6& xrel, Real6& yrel, Real6& r12);

// The step that a name of the lanes asks for (the programs' VOMBER_LANES), taken for the rest of
// the process: "extended" the extended step alone; "baseline", "avx2" and "avx512" this double
// step in the lanes of that instruction set, and "auto" and "" in the widest the processor runs
// (so are lanes it lacks here, for the tests of every way: each gives the same bits). False, with
// nothing taken, for a name it does not know.
bool TakeLanesNamed(std::string_view name);

// True for a name of lanes this processor cannot run: a start refuses it, as vombern's does.
bool LanesLacking(std::string_view name);

// What the steps so far met off the fast path (tests and measurements): values on a 40-bit half
// decided by exact arithmetic, and values worked out again by the extended evaluation.
struct DoubleStepCounts {
  long long halvesResolved = 0;
  long long recomputed = 0;
  long long decidedInPairs = 0;  // values decided in double-double before the extended evaluation
  long long frameRecomputed = 0;  // values of the turning frame worked out again
  long long frameCancelled = 0;   // its xrel decided by the exact rest where the sum cancels
};
DoubleStepCounts DoubleStepCountsSoFar();

}  // namespace threebody
