// What the host shows of a run beside the screens: the phase the run code sets, the run's time
// and the error of its energy against the start. The same for both programs; each hands over how
// its energy and time are read. Asked only when the host presents, never per step.
#pragma once

#include "platform/host.h"
#include "screens/run_messages.h"
#include "real6/extended.h"

namespace screens {

// How a program's run is read: energies and times from its stored values.
struct RunStatusProgram {
  real6::Extended (*startEnergy)();  // of the start data
  real6::Extended (*runEnergy)();    // of the run state
  double (*startTime)();         // tstart
  double (*runTime)();           // the run state's time
};

// At the run's start: the start energy, the phase Running, the source handed to the host. The
// run state is not yet the run's until RunStateReady.
void BeginRunStatus(const RunStatusProgram& program);
void RunStateReady();
void SetRunPhase(platform::RunPhase phase);
// The run stops early: by key (Broken), or on a fault or a frame it cannot draw, whose message
// then waits under the phase Stopped.
void SetRunStopped(RunEnd why);
// The run is back at the menu: the host asks no more.
void EndRunStatus();

RunEnd LastRunEnd();

// The status source itself.
platform::RunStatus CurrentRunStatus();

}  // namespace screens
