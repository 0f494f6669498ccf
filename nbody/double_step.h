// The vombern step worked out in double arithmetic with error bounds, with the same results as the
// extended evaluation to the last bit: a value whose bound straddles a rounding boundary of the
// store, about one in five hundred on the shipped examples, is worked out again by the extended
// evaluation in its own operand order, and a step that meets a value the store cannot hold or a
// zero denominator is left to the extended step, which finds the fault.
#pragma once

#include <string_view>

namespace nbody {

// The instruction sets the double evaluation is built for.
enum class DoubleLanes { Baseline, Avx2, Avx512 };

// Whether this processor can run it.
bool DoubleLanesRun(DoubleLanes lanes);

// The widest this processor runs.
DoubleLanes WidestDoubleLanes();

// The step that a name of its lanes asks for (the programs' VOMBER_LANES), taken for the rest of
// the process: "baseline", "avx2" and "avx512" the double evaluation in those lanes, "extended"
// the extended step, "auto" or "" the build's choice. A name it does not know, or lanes that
// `runs` says this processor cannot run (a test's stand-in answers for it), take nothing.
enum class LanesNamed { Taken, Unknown, Lacking };
LanesNamed TakeLanesNamed(std::string_view name, bool (*runs)(DoubleLanes) = DoubleLanesRun);

// One RungeKuttaStep of the run state (state, deriv, ax, ay; not t). False, with nothing
// written, when the extended step must do it.
bool DoubleRungeKuttaStep(DoubleLanes lanes);

// What the double steps so far met (tests and measurements): the steps done, those left to the
// extended step, the values they stored and those of them the extended evaluation decided.
struct DoubleStepCounts {
  long long steps = 0;
  long long stepsLeft = 0;
  long long values = 0;
  long long recomputed = 0;
};
DoubleStepCounts DoubleStepCountsSoFar();

}  // namespace nbody
