// The energy of a run's bodies for the status beside the run: kinetic energy plus the pair
// potential whose gradient is the softened pull both programs compute, in real6::Extended from the
// stored values, so that working it out never touches the run's own arithmetic.
#pragma once

#include <span>

#include "platform/host.h"
#include "real6/extended.h"

namespace screens {

// One body as the energy needs it: the stored values of its position, velocity, mass and
// minimum distance.
struct EnergyBody {
  double x = 0, y = 0, vx = 0, vy = 0, m = 0, rmin = 0;
};

// Kinetic energy plus, for every pair, -G mi mj / r at r >= s and -G mi mj / s + G mi mj (r - s) / s^2
// closer in, where s is the sum of the pair's minimum distances: inside s the pull keeps the size
// it has at s, so the potential rises linearly there.
real6::Extended SystemEnergy(std::span<const EnergyBody> bodies, real6::Extended G);

// The specific orbital energy of a massless body about a body with mass: v^2 / 2 of their
// relative velocity plus the potential per unit mass of SystemEnergy's pair potential.
real6::Extended SpecificOrbitalEnergy(const EnergyBody& body, const EnergyBody& centre, real6::Extended G);

// The one body with mass among bodies that also hold massless ones; -1 when there is none such.
int SoleMassOfMasslessOrbits(std::span<const EnergyBody> bodies);

// The error of energy e against the start energy e0: relative, or absolute where e0 is 0.
struct EnergyError {
  double value = 0.0;
  bool relative = true;
};
EnergyError EnergyErrorOf(real6::Extended e, real6::Extended e0);

}  // namespace screens
