// The parameter set of vombern and its defaults.
#include "nbody/parameters.h"

#include <cmath>

namespace nbody {

NBodyParameters params;

namespace {
constexpr long double kPi = 3.141592653589793238462643383279502884L;
}

void SetDefaults() {
  NBodyParameters& p = params;
  p.G = 4.0L * kPi * kPi;
  p.N = 14;
  for (int i = 1; i <= MaxN; ++i) {
    p.m[i] = 0.0L;
    p.x[i] = static_cast<long double>(i - 1);
    p.y[i] = 0.0L;
    p.vx[i] = 0.0L;
    if (i != 1) p.vy[i] = 2.0L * kPi * sqrtl(1.0L / static_cast<long double>(i - 1));
    p.rmin[i] = 0.05L;
  }
  p.m[1] = 1.0L;
  p.x[1] = 0.0L;
  p.vy[1] = 0.0L;
  p.xmin = -20.0L;
  p.xmax = 20.0L;
  p.fyx = 0.75L;
  p.ymin = (p.xmin - p.xmax) * p.fyx / 2.0L;
  p.fmrk = 0;
  p.fgraf = 1;
  p.dataside = 0;
  p.liststate = 1;
  p.raflet = 0;
  p.tstart = 0.0L;
  p.tstop = 1000.0L;
  p.dt = 0.01L;
  p.talfelt = 10;
  p.taldec = 3;
  p.sinke = 0;
  p.info = "Basisdata";
  while (p.info.size() < screens::kInfoLength) p.info += ' ';
  p.bibliotek = "vbndata";
  p.bibliotekPrefix = p.bibliotek.view();
  p.bibliotekPrefix += '\\';
  p.filnavn = "vbn.000";
  p.xrafmin = -10.0L;
  p.xrafmax = 10.0L;
  p.vrafmin = -2.0L;
  p.vrafmax = 2.0L;
  p.mrafmin = 0.0L;
  p.mrafmax = 1.0L;
  for (int k = 1; k <= 4 * p.N; ++k) p.state[k] = 0.0L;
  p.t = 0.0L;
}

}  // namespace nbody
