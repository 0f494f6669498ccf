// vomber3's set-up view: its three bodies lent to the shared view (screens/setup_view.h), in the
// plane their start data are given in (never the turning frame).
#pragma once

#include "screens/setup_view.h"

namespace threebody {

// The view over bodies 1..3; Start when its start key was pressed.
screens::SetupEnd SetupMenu();

}  // namespace threebody
