// The energies of a vombern run for the status beside the screens, from the stored values.
#include "nbody/run_status.h"

#include <array>

#include "nbody/dynamics.h"
#include "nbody/data_files.h"
#include "nbody/parameters.h"
#include "screens/run_energy.h"
#include "screens/run_status.h"
#include "screens/run_tempo.h"
#include "real6/extended.h"

namespace nbody {

namespace {

using Bodies = std::array<screens::EnergyBody, MaxN>;

// The span cuts the array to the n bodies that were filled in, so the unused entries up to MaxN
// never enter the sum.
real6::Extended EnergyOf(const Bodies& bodies, int n) {
  return screens::SystemEnergy(std::span(bodies.data(), static_cast<std::size_t>(n)), params.G);
}

// Where DrawBodies puts each body, from the run state.
void BodyPlaces(platform::BodyPlaces& places) {
  // Outside graphics mode there is no picture to place bodies in, so nothing is added.
  const NBodyParameters& p = params;
  if (p.fgraf != 1) return;
  for (int i = 1; i <= BodiesInUse(); ++i)
    screens::AddBodyPlace(places, p.state[StateX(i)], p.state[StateY(i)], BodyColour(i), i);
}

// The data file and its tempo: the data as a save would write them now, so that an example
// changed on the screens is no longer the example.
platform::RunPlan RunPlan() {
  const NBodyParameters& p = params;
  return screens::PlanOfRun(p.bibliotekPrefix.view(), p.filnavn.view(), FormatDataFile(p), p.tstart.AsDouble(),
                            p.tstop.AsDouble(), p.dt.AsDouble(), p.sinke);
}

}  // namespace

// Bodies count from 1 and the span from 0: body 3 goes from state[9..12] to b[2]. The span needs
// room for BodiesInUse() entries, at most MaxN. Mass and rmin come from the start data, as the
// state has no place for them.
std::size_t RunStateBodies(std::span<screens::EnergyBody> b) {
  const NBodyParameters& p = params;
  const int n = BodiesInUse();
  for (int i = 1; i <= n; ++i) {
    b[i - 1] = {p.state[4 * i - 3].AsDouble(), p.state[4 * i - 2].AsDouble(),
                p.state[4 * i - 1].AsDouble(), p.state[4 * i].AsDouble(),
                p.m[i].AsDouble(),              p.rmin[i].AsDouble()};
  }
  return static_cast<std::size_t>(n);
}

// Same field order as RunStateBodies, so both energies come from the same formula and can be
// compared.
std::size_t StartDataBodies(std::span<screens::EnergyBody> b) {
  const NBodyParameters& p = params;
  const int n = BodiesInUse();
  for (int i = 1; i <= n; ++i) {
    b[i - 1] = {p.x[i].AsDouble(), p.y[i].AsDouble(), p.vx[i].AsDouble(),
                p.vy[i].AsDouble(), p.m[i].AsDouble(), p.rmin[i].AsDouble()};
  }
  return static_cast<std::size_t>(n);
}

real6::Extended RunStateEnergy() {
  Bodies b;
  return EnergyOf(b, static_cast<int>(RunStateBodies(b)));
}

real6::Extended StartDataEnergy() {
  Bodies b;
  return EnergyOf(b, static_cast<int>(StartDataBodies(b)));
}

void BeginRunStatus() {
  static constexpr screens::RunStatusProgram kProgram{
      .startEnergy = StartDataEnergy,
      .runEnergy = RunStateEnergy,
      .startTime = [] { return params.tstart.AsDouble(); },
      .runTime = [] { return params.t.AsDouble(); },
      .startBodies = StartDataBodies,
      .runBodies = RunStateBodies,
      .gravity = [] { return static_cast<real6::Extended>(params.G); },
      .bodyPlaces = BodyPlaces,
      .plan = RunPlan,
  };
  screens::BeginRunStatus(kProgram);
}

}  // namespace nbody
