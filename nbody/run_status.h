// What the host shows of a vombern run beside the screens: its phase, its time and the error of
// its energy against the start. Asked only when the host presents, never per step.
#pragma once

#include "platform/host.h"
#include "screens/run_messages.h"

namespace nbody {

using screens::RunEnd;

// At the run's start: the start energy from the start data, the phase Running, the source
// handed to the host. The run state is not yet the run's until RunStateReady.
void BeginRunStatus();
void RunStateReady();
void SetRunPhase(platform::RunPhase phase);
// The run stops early: by key (Broken), or on a fault or a frame it cannot draw, whose message
// then waits under the phase Stopped.
void SetRunStopped(RunEnd why);
// The run is back at the menu: the host asks no more.
void EndRunStatus();

RunEnd LastRunEnd();

// The energy of the run state (t, state, m, rmin of bodies 1..N) and of the start data.
long double RunStateEnergy();
long double StartDataEnergy();

// The status source itself.
platform::RunStatus CurrentRunStatus();

}  // namespace nbody
