// The parameter set of vomber3 and its defaults: two equal masses on a circular orbit about each
// other and a massless third body circling the first the other way round.
#include "threebody/parameters.h"

#include <cmath>

namespace threebody {

ThreeBodyParameters params;

namespace {
constexpr long double kPi = 3.141592653589793238462643383279502884L;
}

// Later values come from the stored (rounded) earlier ones, so the order matters.
void SetDefaults() {
  ThreeBodyParameters& p = params;
  p.G = 4.0L * kPi * kPi;
  p.m1 = 1.0L;
  p.m2 = 1.0L;
  p.m3 = 0.0L;
  p.x1 = -0.5L;
  p.x2 = 0.5L;
  p.x3 = -0.7L;
  p.y1 = 0.0L;
  p.y2 = 0.0L;
  p.y3 = 0.0L;
  const Real6 v = sqrtl((p.G / (p.m1 + p.m2)) / (p.x2 - p.x1));
  p.vx1 = 0.0L;
  p.vy1 = v * p.m2;
  p.vx2 = 0.0L;
  p.vy2 = (-v) * p.m1;
  p.vx3 = 0.0L;
  p.vy3 = -sqrtl(p.G * p.m1 / (p.x1 - p.x3)) + p.vy1;
  p.xmin = -1.5L;
  p.xmax = 1.5L;
  p.fyx = 0.75L;
  p.ymin = -(p.xmax - p.xmin) * p.fyx / 2.0L;
  p.xr1 = -0.5L;
  p.fksrel = 0;
  p.fgraf = 1;
  p.fmrk1 = 1;
  p.fmrk2 = 1;
  p.fmrk3 = 0;
  p.liststate = 1;
  p.tstart = 0.0L;
  p.tstop = 1000.0L;
  p.dt = 0.001L;
  p.rmin1 = p.dt * 50.0L;
  p.rmin2 = p.dt * 50.0L;
  p.rmin3 = p.dt * 10.0L;
  p.talfelt = 10;
  p.taldec = 3;
  p.sinke = 20;
  p.col1 = 10;
  p.col2 = 11;
  p.col3 = 12;
  p.info = "Basisdata";
  while (p.info.size() < screens::kInfoLength) p.info += ' ';
  p.bibliotek = "vb3data";
  p.bibliotekPrefix = p.bibliotek.view();
  p.bibliotekPrefix += '\\';
  p.filnavn = "vb3.000";
  p.stopdata = StopData{};
}

}  // namespace threebody
