// The energy of a run's bodies for the status beside the run: kinetic energy plus the pair
// potential whose gradient is the softened pull both programs compute, in real6::Extended from the
// stored values, so that working it out never touches the run's own arithmetic.
#pragma once

#include <array>
#include <cstddef>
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

// The most bodies a program hands over.
inline constexpr std::size_t kMostEnergyBodies = 21;

// Where one body alone has mass, the system's energy is that body's kinetic energy, which never
// changes and says nothing; the massless bodies' specific orbital energies about it are followed
// instead. Their error is their deviations from the start added up as magnitudes, relative to
// the start's magnitudes.
class OrbitEnergies {
 public:
  // From the start's bodies; false (nothing followed) where they are not such, or where the
  // start's orbit energies are all 0 or not finite.
  bool Begin(std::span<const EnergyBody> start, real6::Extended G);
  bool Followed() const { return scale_ > 0.0_ext; }
  double Error(std::span<const EnergyBody> now, real6::Extended G) const;

 private:
  int centre_ = -1;
  std::array<real6::Extended, kMostEnergyBodies> start_{};
  real6::Extended scale_ = 0.0_ext;
};

// The error of energy e against the start energy e0: relative, or absolute where e0 is 0.
struct EnergyError {
  double value = 0.0;
  bool relative = true;
};
EnergyError EnergyErrorOf(real6::Extended e, real6::Extended e0);

}  // namespace screens
