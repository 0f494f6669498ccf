// The energy of a run's bodies: see run_energy.h.
#include "screens/run_energy.h"

#include <cmath>
#include <cstddef>
#include "real6/extended.h"

namespace screens {

// Computes the energies that show how far a run has drifted from its start. SystemEnergy serves
// bodies in general, while OrbitEnergies follows massless bodies about a single mass. Begin stores
// the centre, each start energy and the sum of their magnitudes, and Error compares later bodies
// with these by index, so the order of the bodies must stay the same. Error divides by that sum
// and therefore needs a Begin that returned true.
real6::Extended SystemEnergy(std::span<const EnergyBody> bodies, real6::Extended G) {
  real6::Extended kinetic = 0.0_ext, potential = 0.0_ext;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const EnergyBody& a = bodies[i];
    if (a.m == 0.0) continue;  // a massless body carries no energy and pulls nothing
    const real6::Extended vx = a.vx, vy = a.vy;
    kinetic += 0.5_ext * a.m * (vx * vx + vy * vy);
    for (std::size_t j = i + 1; j < bodies.size(); ++j) {
      const EnergyBody& b = bodies[j];
      if (b.m == 0.0) continue;
      const real6::Extended dx = static_cast<real6::Extended>(a.x) - b.x;
      const real6::Extended dy = static_cast<real6::Extended>(a.y) - b.y;
      const real6::Extended r = real6::Sqrt(dx * dx + dy * dy);
      const real6::Extended s = static_cast<real6::Extended>(a.rmin) + b.rmin;
      const real6::Extended gmm = G * a.m * b.m;
      potential += s > r ? -gmm / s + gmm * (r - s) / (s * s) : -gmm / r;
    }
  }
  return kinetic + potential;
}

// The pair potential of SystemEnergy divided by the massless body's own mass, which could not be
// done afterwards with a mass of 0.
real6::Extended SpecificOrbitalEnergy(const EnergyBody& body, const EnergyBody& centre, real6::Extended G) {
  const real6::Extended vx = static_cast<real6::Extended>(body.vx) - centre.vx;
  const real6::Extended vy = static_cast<real6::Extended>(body.vy) - centre.vy;
  const real6::Extended dx = static_cast<real6::Extended>(body.x) - centre.x;
  const real6::Extended dy = static_cast<real6::Extended>(body.y) - centre.y;
  const real6::Extended r = real6::Sqrt(dx * dx + dy * dy);
  const real6::Extended s = static_cast<real6::Extended>(body.rmin) + centre.rmin;
  const real6::Extended gm = G * centre.m;
  const real6::Extended potential = s > r ? -gm / s + gm * (r - s) / (s * s) : -gm / r;
  return 0.5_ext * (vx * vx + vy * vy) + potential;
}

int SoleMassOfMasslessOrbits(std::span<const EnergyBody> bodies) {
  int sole = -1;
  bool massless = false;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // Masses 0, 5, 0 give index 1; a second mass, or no massless body at all, gives -1.
    if (bodies[i].m == 0.0) {
      massless = true;
    } else if (sole >= 0) {
      return -1;
    } else {
      sole = static_cast<int>(i);
    }
  }
  return massless ? sole : -1;
}

// The reset comes first, so an early return leaves scale_ at 0 and nothing followed, whatever an
// earlier run stored.
bool OrbitEnergies::Begin(std::span<const EnergyBody> start, real6::Extended G) {
  *this = OrbitEnergies{};
  centre_ = SoleMassOfMasslessOrbits(start);
  if (centre_ < 0 || start.size() > kMostEnergyBodies) return false;
  for (std::size_t k = 0; k < start.size(); ++k) {
    if (start[k].m != 0.0) continue;
    start_[k] = SpecificOrbitalEnergy(start[k], start[static_cast<std::size_t>(centre_)], G);
    scale_ += real6::Abs(start_[k]);
  }
  // An infinite or NaN sum becomes 0, which makes Followed false.
  if (!std::isfinite(static_cast<double>(scale_))) scale_ = 0.0_ext;
  return Followed();
}

double OrbitEnergies::Error(std::span<const EnergyBody> now, real6::Extended G) const {
  real6::Extended error = 0.0_ext;
  for (std::size_t k = 0; k < now.size() && k < kMostEnergyBodies; ++k) {
    if (now[k].m != 0.0) continue;
    // Magnitudes keep opposite drifts from cancelling: start energies -2 and -3 that become -2.5
    // and -2.5 give (0.5 + 0.5) / 5 = 0.2.
    error += real6::Abs(SpecificOrbitalEnergy(now[k], now[static_cast<std::size_t>(centre_)], G) - start_[k]);
  }
  return static_cast<double>(error / scale_);
}

EnergyError EnergyErrorOf(real6::Extended e, real6::Extended e0) {
  // Testing equality first also gives 0 for two equal infinities, whose difference would be NaN.
  if (e == e0) return {0.0, e0 != 0.0_ext};  // no change, whatever the sign of e0
  if (e0 == 0.0_ext) return {static_cast<double>(e - e0), false};
  return {static_cast<double>((e - e0) / e0), true};
}

}  // namespace screens
