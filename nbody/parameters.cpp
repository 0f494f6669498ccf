// The parameter set of vombern and its defaults.
#include "nbody/parameters.h"

#include <cmath>
#include "real6/extended.h"

namespace nbody {

NBodyParameters params;

namespace {
// Kept in extended precision, so G and the start speeds are rounded to Real6 only when stored.
constexpr real6::Extended kPi = 3.141592653589793238462643383279502884_ext;
}

void SetDefaults() {
  NBodyParameters& p = params;
  p.G = 4.0_ext * kPi * kPi;
  p.N = 14;
  for (int i = 1; i <= MaxN; ++i) {
    p.m[i] = 0.0_ext;
    p.x[i] = static_cast<real6::Extended>(i - 1);
    p.y[i] = 0.0_ext;
    p.vx[i] = 0.0_ext;
    // Circular orbit speed sqrt(G * m / r) around mass 1 at r = i - 1: body 5 has r = 4 and speed
    // pi. Body 1 has r = 0 and would divide by zero.
    if (i != 1) p.vy[i] = 2.0_ext * kPi * real6::Sqrt(1.0_ext / static_cast<real6::Extended>(i - 1));
    p.rmin[i] = 0.05_ext;
  }
  // The central body is the one with mass; the others start massless and do not pull on it.
  p.m[1] = 1.0_ext;
  p.x[1] = 0.0_ext;
  p.vy[1] = 0.0_ext;
  p.xmin = -20.0_ext;
  p.xmax = 20.0_ext;
  p.fyx = 0.75_ext;
  p.ymin = (p.xmin - p.xmax) * p.fyx / 2.0_ext;
  p.fmrk = 0;
  p.fgraf = 1;
  p.dataside = 0;
  p.liststate = 1;
  p.raflet = 0;
  p.tstart = 0.0_ext;
  p.tstop = 1000.0_ext;
  p.dt = 0.01_ext;
  p.talfelt = 10;
  p.taldec = 3;
  p.sinke = 0;
  p.info = "Basisdata";
  while (p.info.size() < screens::kInfoLength) p.info += ' ';
  p.bibliotek = "vbndata";
  p.bibliotekPrefix = p.bibliotek.view();
  p.bibliotekPrefix += '\\';
  p.filnavn = "vbn.000";
  p.xrafmin = -10.0_ext;
  p.xrafmax = 10.0_ext;
  p.vrafmin = -2.0_ext;
  p.vrafmax = 2.0_ext;
  p.mrafmin = 0.0_ext;
  p.mrafmax = 1.0_ext;
  // Needs N from above: 4 * 14 = 56 entries. CopyStartData fills them again at each run start.
  for (int k = 1; k <= 4 * p.N; ++k) p.state[k] = 0.0_ext;
  p.t = 0.0_ext;
}

}  // namespace nbody
