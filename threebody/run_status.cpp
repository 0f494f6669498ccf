// The status of a vomber3 run for the host's title: the phase the run code sets, its time, and
// the energy worked out from the stored values when the host asks.
#include "threebody/run_status.h"

#include <array>

#include "console/crt.h"
#include "screens/run_energy.h"
#include "threebody/parameters.h"

namespace threebody {

namespace {

struct Status {
  platform::RunPhase phase = platform::RunPhase::Running;
  RunEnd end = RunEnd::Finished;
  bool stateReady = false;  // the stop data hold this run's values
  long double e0 = 0.0L;
};
Status status;

using Bodies = std::array<screens::EnergyBody, 3>;

Bodies WithMasses(Bodies b) {
  const ThreeBodyParameters& p = params;
  const Real6 m[3] = {p.m1, p.m2, p.m3};
  const Real6 rmin[3] = {p.rmin1, p.rmin2, p.rmin3};
  for (int k = 0; k < 3; ++k) {
    b[k].m = m[k].AsDouble();
    b[k].rmin = rmin[k].AsDouble();
  }
  return b;
}

screens::EnergyBody Moving(Real6 x, Real6 y, Real6 vx, Real6 vy) {
  return {x.AsDouble(), y.AsDouble(), vx.AsDouble(), vy.AsDouble(), 0.0, 0.0};
}

}  // namespace

long double RunStateEnergy() {
  const StopData& s = params.stopdata;
  return screens::SystemEnergy(WithMasses({Moving(s.x1, s.y1, s.vx1, s.vy1),
                                           Moving(s.x2, s.y2, s.vx2, s.vy2),
                                           Moving(s.x3, s.y3, s.vx3, s.vy3)}),
                               params.G);
}

long double StartDataEnergy() {
  const ThreeBodyParameters& p = params;
  return screens::SystemEnergy(WithMasses({Moving(p.x1, p.y1, p.vx1, p.vy1),
                                           Moving(p.x2, p.y2, p.vx2, p.vy2),
                                           Moving(p.x3, p.y3, p.vx3, p.vy3)}),
                               p.G);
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
  const ThreeBodyParameters& p = params;
  platform::RunStatus s;
  s.phase = status.phase;
  if (!status.stateReady) {
    s.t = p.tstart.AsDouble();
    s.energyRelative = status.e0 != 0.0L;
    return s;
  }
  s.t = p.stopdata.t.AsDouble();
  const screens::EnergyError error = screens::EnergyErrorOf(RunStateEnergy(), status.e0);
  s.energyError = error.value;
  s.energyRelative = error.relative;
  return s;
}

}  // namespace threebody
