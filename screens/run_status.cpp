// The run status both programs hand the host: the phase and the end as the run code sets them,
// the time and the energy error read from the stored values when the host asks.
#include "screens/run_status.h"

#include "console/crt.h"
#include "screens/run_energy.h"
#include "real6/extended.h"

namespace screens {

namespace {

struct Status {
  const RunStatusProgram* program = nullptr;
  platform::RunPhase phase = platform::RunPhase::Running;
  RunEnd end = RunEnd::Finished;
  bool stateReady = false;  // the run state holds this run's values
  real6::Extended e0 = 0.0_ext;
};
Status status;

}  // namespace

void BeginRunStatus(const RunStatusProgram& program) {
  status = Status{};
  status.program = &program;
  status.e0 = program.startEnergy();
  console::SetRunStatusSource(CurrentRunStatus);
}

void RunStateReady() { status.stateReady = true; }

void SetRunPhase(platform::RunPhase phase) { status.phase = phase; }

void SetRunStopped(RunEnd why) {
  // A break by key returns at once; only a fault's message waits under the phase Stopped.
  if (why != RunEnd::Broken) status.phase = platform::RunPhase::Stopped;
  status.end = why;
}

void EndRunStatus() { console::SetRunStatusSource(nullptr); }

RunEnd LastRunEnd() { return status.end; }

platform::RunStatus CurrentRunStatus() {
  platform::RunStatus s;
  s.phase = status.phase;
  if (status.program == nullptr) return s;
  if (!status.stateReady) {
    s.t = status.program->startTime();
    s.energyRelative = status.e0 != 0.0_ext;
    return s;
  }
  s.t = status.program->runTime();
  const EnergyError error = EnergyErrorOf(status.program->runEnergy(), status.e0);
  s.energyError = error.value;
  s.energyRelative = error.relative;
  return s;
}

}  // namespace screens
