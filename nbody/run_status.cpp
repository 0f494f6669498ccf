// The status of a vombern run for the host's title: the phase the run code sets, its time, and
// the energy worked out from the stored values when the host asks.
#include "nbody/run_status.h"

#include <array>

#include "console/crt.h"
#include "nbody/dynamics.h"
#include "nbody/parameters.h"
#include "screens/run_energy.h"

namespace nbody {

namespace {

struct Status {
  platform::RunPhase phase = platform::RunPhase::Running;
  RunEnd end = RunEnd::Finished;
  bool stateReady = false;  // state and t hold this run's values
  long double e0 = 0.0L;
};
Status status;

using Bodies = std::array<screens::EnergyBody, MaxN>;

long double EnergyOf(const Bodies& bodies, int n) {
  return screens::SystemEnergy(std::span(bodies.data(), static_cast<std::size_t>(n)), params.G);
}

}  // namespace

long double RunStateEnergy() {
  const NBodyParameters& p = params;
  const int n = BodiesInUse();
  Bodies b;
  for (int i = 1; i <= n; ++i) {
    b[i - 1] = {p.state[4 * i - 3].AsDouble(), p.state[4 * i - 2].AsDouble(),
                p.state[4 * i - 1].AsDouble(), p.state[4 * i].AsDouble(),
                p.m[i].AsDouble(),              p.rmin[i].AsDouble()};
  }
  return EnergyOf(b, n);
}

long double StartDataEnergy() {
  const NBodyParameters& p = params;
  const int n = BodiesInUse();
  Bodies b;
  for (int i = 1; i <= n; ++i) {
    b[i - 1] = {p.x[i].AsDouble(), p.y[i].AsDouble(), p.vx[i].AsDouble(),
                p.vy[i].AsDouble(), p.m[i].AsDouble(), p.rmin[i].AsDouble()};
  }
  return EnergyOf(b, n);
}

void BeginRunStatus() {
  status = Status{};
  status.e0 = StartDataEnergy();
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
  const NBodyParameters& p = params;
  platform::RunStatus s;
  s.phase = status.phase;
  if (!status.stateReady) {
    s.t = p.tstart.AsDouble();
    s.energyRelative = status.e0 != 0.0L;
    return s;
  }
  s.t = p.t.AsDouble();
  const screens::EnergyError error = screens::EnergyErrorOf(RunStateEnergy(), status.e0);
  s.energyError = error.value;
  s.energyRelative = error.relative;
  return s;
}

}  // namespace nbody
