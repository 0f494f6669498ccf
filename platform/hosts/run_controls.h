// The controls a displaying host shows during a run, beside the picture, so that a mouse or a
// finger does what the keys do: pause or continue (SPACE), slower and faster (the tempo keys) and
// the bodies' marks (Shift+F11). Each delivers exactly its key.
#pragma once

#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/pointer.h"

namespace platform {

// How a control's label is written: a sign alone, for the window's one-line strip, or a sign
// and a word, for the page's touch buttons.
enum class ControlLabels : std::uint8_t { Signs, Words };

// The run's controls in a phase (none outside a run): pause while it goes, continue while it is
// paused; at its end picture or message, where SPACE would end it, the tempo and the marks only.
std::vector<Control> RunControls(std::optional<RunPhase> phase, ControlLabels labels);

// What a host shows: the program's own controls (the set-up view's, the main menu's), then the
// run's.
std::vector<Control> ShownControls(const std::vector<Control>& program, std::optional<RunPhase> phase,
                                   ControlLabels labels);

}  // namespace platform
