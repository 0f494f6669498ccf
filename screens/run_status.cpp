// The run status both programs hand the host: the phase and the end as the run code sets them,
// the time and the energy error read from the stored values when the host asks.
#include "screens/run_status.h"

#include <array>
#include <cmath>

#include "console/crt.h"
#include "plot/graph.h"
#include "plot/world.h"
#include "screens/run_energy.h"
#include "real6/extended.h"

namespace screens {

namespace {

using Bodies = std::array<EnergyBody, kMostStatusBodies>;

struct Status {
  const RunStatusProgram* program = nullptr;
  platform::RunPhase phase = platform::RunPhase::Running;
  RunEnd end = RunEnd::Finished;
  bool stateReady = false;  // the run state holds this run's values
  real6::Extended e0 = 0.0_ext;
  OrbitEnergies orbits;  // where one body alone has mass
};
Status status;

// The massless bodies' orbit energies at the start, where one body alone has mass.
void BeginOrbitEnergies(const RunStatusProgram& program) {
  if (!program.startBodies || !program.runBodies || !program.gravity) return;
  Bodies bodies;
  const std::size_t n = program.startBodies(bodies);
  status.orbits.Begin(std::span<const EnergyBody>(bodies.data(), n), program.gravity());
}

double OrbitEnergyError() {
  Bodies bodies;
  const std::size_t n = status.program->runBodies(bodies);
  return status.orbits.Error(std::span<const EnergyBody>(bodies.data(), n), status.program->gravity());
}

}  // namespace

void BeginRunStatus(const RunStatusProgram& program) {
  status = Status{};
  status.program = &program;
  status.e0 = program.startEnergy();
  BeginOrbitEnergies(program);
  if (program.plan) console::SetRunPlan(program.plan());
  console::SetRunStatusSource(CurrentRunStatus);
  console::SetBodyPlacesSource(CurrentBodyPlaces);
}

void RunStateReady() { status.stateReady = true; }

void SetRunPhase(platform::RunPhase phase) { status.phase = phase; }

void SetRunStopped(RunEnd why) {
  // A break by key returns at once; only a fault's message waits under the phase Stopped.
  if (why != RunEnd::Broken) status.phase = platform::RunPhase::Stopped;
  status.end = why;
}

void EndRunStatus() {
  console::SetRunStatusSource(nullptr);
  console::SetBodyPlacesSource(nullptr);
}

RunEnd LastRunEnd() { return status.end; }

void AddBodyPlace(platform::BodyPlaces& places, real6::Real6 x, real6::Real6 y, std::uint8_t colour,
                  int number) {
  if (places.count >= platform::kMaxBodyPlaces) return;
  platform::BodyPlace place;
  if (!plot::WorldPicturePlace(x, y, place.x, place.y)) return;
  place.colour = colour;
  place.number = static_cast<std::uint8_t>(number);
  places.at[static_cast<std::size_t>(places.count++)] = place;
}

platform::RunStatus CurrentRunStatus() {
  platform::RunStatus s;
  s.phase = status.phase;
  if (status.program == nullptr) return s;
  const bool orbits = status.orbits.Followed();
  if (!status.stateReady) {
    s.t = status.program->startTime();
    s.energyRelative = status.e0 != 0.0_ext || orbits;
    s.orbitEnergies = orbits;
    return s;
  }
  s.t = status.program->runTime();
  if (orbits) {
    s.energyError = OrbitEnergyError();
    s.orbitEnergies = true;
    return s;
  }
  const EnergyError error = EnergyErrorOf(status.program->runEnergy(), status.e0);
  s.energyError = error.value;
  s.energyRelative = error.relative;
  return s;
}

}  // namespace screens

namespace screens {

platform::BodyPlaces CurrentBodyPlaces() {
  platform::BodyPlaces places;
  if (!status.stateReady || status.program == nullptr || status.program->bodyPlaces == nullptr ||
      !plot::Device().graphicsMode) {
    return places;
  }
  const plot::KsState& ks = plot::Ks();
  places.left = ks.ksLeft + 1;
  places.top = ks.ksTop + 1;
  places.right = ks.ksRight - 1;
  places.bottom = ks.ksBottom - 1;
  status.program->bodyPlaces(places);
  return places;
}

}  // namespace screens
