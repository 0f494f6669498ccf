// Why a run of either program cannot go on after a step, and the lines with which it then stops
// (code page 865: \x86 is "a ring"). A key then returns to the main menu.
#pragma once

#include <string_view>

namespace screens {

// How a run ended: at its stop time, by a key, or on one of the stops below.
enum class RunEnd { Finished, Broken, Collision, Overflow, Bounds };

// Two bodies at one point: the force between them is undefined.
inline constexpr std::string_view kCollisionMessage =
    "To vomber i samme punkt - stop, tast <ENTER>";
// A value beyond the range of the six-byte real.
inline constexpr std::string_view kOverflowMessage =
    "Tal uden for omr\x86" "det - stop, tast <ENTER>";
// The coordinate system's edges cannot be drawn; the run does not start.
inline constexpr std::string_view kBoundsMessage =
    "KS kan ikke tegnes: xmin, xmax, ymin eller fyx er uden for omr\x86" "det, tast <ENTER>";

// Why the state of the last step cannot be carried on with.
enum class StepFault {
  None,
  Collision,  // two bodies at one point: a zero force denominator
  Overflow,   // a stored value beyond the range of Real6 (overflow mark or NaN)
};

// How a run ends on a fault, and the line it stops with.
constexpr RunEnd RunEndOf(StepFault fault) {
  return fault == StepFault::Collision ? RunEnd::Collision : RunEnd::Overflow;
}
constexpr std::string_view StopMessageOf(StepFault fault) {
  return fault == StepFault::Collision ? kCollisionMessage : kOverflowMessage;
}

}  // namespace screens
