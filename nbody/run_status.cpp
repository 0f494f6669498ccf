// The energies of a vombern run for the status beside the screens, from the stored values.
#include "nbody/run_status.h"

#include <array>

#include "nbody/dynamics.h"
#include "nbody/parameters.h"
#include "screens/run_energy.h"
#include "real6/extended.h"

namespace nbody {

namespace {

using Bodies = std::array<screens::EnergyBody, MaxN>;

real6::Extended EnergyOf(const Bodies& bodies, int n) {
  return screens::SystemEnergy(std::span(bodies.data(), static_cast<std::size_t>(n)), params.G);
}

}  // namespace

real6::Extended RunStateEnergy() {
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

real6::Extended StartDataEnergy() {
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
  static constexpr screens::RunStatusProgram kProgram{
      .startEnergy = StartDataEnergy,
      .runEnergy = RunStateEnergy,
      .startTime = [] { return params.tstart.AsDouble(); },
      .runTime = [] { return params.t.AsDouble(); },
  };
  screens::BeginRunStatus(kProgram);
}

}  // namespace nbody
