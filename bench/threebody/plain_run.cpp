// A plain program of the same run as `vomber3 --run`: the data file read by the program's own
// reader, then the same Runge-Kutta-Nystrom step of the same softened force law from tstart to
// tstop in plain double, the equations as they read (every term divided by its denominator), no
// store rounding, no faults and no check of the turning frame. Timed beside `vomber3 --run` on
// the same files (bench/threebody/whole_process.sh), it tells what the exact arithmetic costs as
// whole processes.
#include <cstdio>
#include <string>

#include "bench/common/plain_run.h"
#include "bench/threebody/plain_system.h"
#include "threebody/batch.h"
#include "threebody/parameters.h"
#include "real6/real6.h"

namespace {

using bench::PlainSystem;
using threebody::params;

// The program's parameters in plain double; G m and the parts of dt taken in double too.
PlainSystem<double> StartSystem() {
  const auto& p = params;
  const auto as = [](real6::Real6 v) { return v.AsDouble(); };
  const real6::Real6* const px[3] = {&p.x1, &p.x2, &p.x3};
  const real6::Real6* const py[3] = {&p.y1, &p.y2, &p.y3};
  const real6::Real6* const pvx[3] = {&p.vx1, &p.vx2, &p.vx3};
  const real6::Real6* const pvy[3] = {&p.vy1, &p.vy2, &p.vy3};
  const real6::Real6* const pm[3] = {&p.m1, &p.m2, &p.m3};
  const real6::Real6* const pr[3] = {&p.rmin1, &p.rmin2, &p.rmin3};
  PlainSystem<double> s{};
  for (int i = 0; i < 3; ++i) {
    s.x[i] = as(*px[i]);
    s.y[i] = as(*py[i]);
    s.vx[i] = as(*pvx[i]);
    s.vy[i] = as(*pvy[i]);
    s.Gm[i] = as(p.G) * as(*pm[i]);
    s.rmin[i] = as(*pr[i]);
  }
  s.t = as(p.tstart);
  s.dt = as(p.dt);
  s.dt2 = s.dt / 2;
  s.dt6 = s.dt / 6;
  s.dt8 = s.dt / 8;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: %s [FILE]\n", argv[0]);
    return 2;
  }
  threebody::SetDefaults();
  if (argc == 2) {
    std::string why;
    if (!threebody::LoadStartFile(argv[1], /*batch=*/true, why)) {
      std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
      return 2;
    }
  }
  PlainSystem<double> run = StartSystem();
  const long long steps =
      bench::StepsTo(run.t, threebody::params.tstop.AsDouble(), run.dt, [&run] { run.Step(); });
  std::printf("%lld steps, body 1 at %.6g %.6g\n", steps, run.x[0], run.y[0]);
  return 0;
}
