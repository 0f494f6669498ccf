// The parameter set of vomber3 and its defaults: two equal masses on a circular orbit about each
// other and a massless third body circling the first the other way round.
#include "threebody/parameters.h"

#include <cmath>
#include "real6/extended.h"

namespace threebody {

ThreeBodyParameters params;

namespace {
constexpr real6::Extended kPi = 3.141592653589793238462643383279502884_ext;
}

// Later values come from the stored (rounded) earlier ones, so the order matters.
void SetDefaults() {
  ThreeBodyParameters& p = params;
  p.G = 4.0_ext * kPi * kPi;
  p.m1 = 1.0_ext;
  p.m2 = 1.0_ext;
  p.m3 = 0.0_ext;
  p.x1 = -0.5_ext;
  p.x2 = 0.5_ext;
  p.x3 = -0.7_ext;
  p.y1 = 0.0_ext;
  p.y2 = 0.0_ext;
  p.y3 = 0.0_ext;
  const Real6 v = real6::Sqrt((p.G / (p.m1 + p.m2)) / (p.x2 - p.x1));
  p.vx1 = 0.0_ext;
  p.vy1 = v * p.m2;
  p.vx2 = 0.0_ext;
  p.vy2 = (-v) * p.m1;
  p.vx3 = 0.0_ext;
  p.vy3 = -real6::Sqrt(p.G * p.m1 / (p.x1 - p.x3)) + p.vy1;
  p.xmin = -1.5_ext;
  p.xmax = 1.5_ext;
  p.fyx = 0.75_ext;
  p.ymin = -(p.xmax - p.xmin) * p.fyx / 2.0_ext;
  p.xr1 = -0.5_ext;
  p.fksrel = 0;
  p.fgraf = 1;
  p.fmrk1 = 1;
  p.fmrk2 = 1;
  p.fmrk3 = 0;
  p.liststate = 1;
  p.tstart = 0.0_ext;
  p.tstop = 1000.0_ext;
  p.dt = 0.001_ext;
  p.rmin1 = p.dt * 50.0_ext;
  p.rmin2 = p.dt * 50.0_ext;
  p.rmin3 = p.dt * 10.0_ext;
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
