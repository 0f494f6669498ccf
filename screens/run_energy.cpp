// The energy of a run's bodies: see run_energy.h.
#include "screens/run_energy.h"

#include <cmath>
#include <cstddef>

namespace screens {

long double SystemEnergy(std::span<const EnergyBody> bodies, long double G) {
  long double kinetic = 0.0L, potential = 0.0L;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const EnergyBody& a = bodies[i];
    if (a.m == 0.0) continue;  // a massless body carries no energy and pulls nothing
    const long double vx = a.vx, vy = a.vy;
    kinetic += 0.5L * a.m * (vx * vx + vy * vy);
    for (std::size_t j = i + 1; j < bodies.size(); ++j) {
      const EnergyBody& b = bodies[j];
      if (b.m == 0.0) continue;
      const long double dx = static_cast<long double>(a.x) - b.x;
      const long double dy = static_cast<long double>(a.y) - b.y;
      const long double r = sqrtl(dx * dx + dy * dy);
      const long double s = static_cast<long double>(a.rmin) + b.rmin;
      const long double gmm = G * a.m * b.m;
      potential += s > r ? -gmm / s + gmm * (r - s) / (s * s) : -gmm / r;
    }
  }
  return kinetic + potential;
}

long double SpecificOrbitalEnergy(const EnergyBody& body, const EnergyBody& centre, long double G) {
  const long double vx = static_cast<long double>(body.vx) - centre.vx;
  const long double vy = static_cast<long double>(body.vy) - centre.vy;
  const long double dx = static_cast<long double>(body.x) - centre.x;
  const long double dy = static_cast<long double>(body.y) - centre.y;
  const long double r = sqrtl(dx * dx + dy * dy);
  const long double s = static_cast<long double>(body.rmin) + centre.rmin;
  const long double gm = G * centre.m;
  const long double potential = s > r ? -gm / s + gm * (r - s) / (s * s) : -gm / r;
  return 0.5L * (vx * vx + vy * vy) + potential;
}

int SoleMassOfMasslessOrbits(std::span<const EnergyBody> bodies) {
  int sole = -1;
  bool massless = false;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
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

EnergyError EnergyErrorOf(long double e, long double e0) {
  if (e == e0) return {0.0, e0 != 0.0L};  // no change, whatever the sign of e0
  if (e0 == 0.0L) return {static_cast<double>(e - e0), false};
  return {static_cast<double>((e - e0) / e0), true};
}

}  // namespace screens
