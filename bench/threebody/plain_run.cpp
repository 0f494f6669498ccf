// A plain program of the same run as `vomber3 --run`: the data file read by the program's own
// reader, then the same Runge-Kutta-Nystrom step of the same softened force law from tstart to
// tstop in plain double, the equations as they read (every term divided by its denominator), no
// store rounding, no faults and no check of the turning frame. Timed beside `vomber3 --run` on
// the same files (bench/threebody/whole_process.sh), it tells what the exact arithmetic costs as
// whole processes.
#include <cmath>
#include <cstdio>
#include <string>

#include "threebody/batch.h"
#include "threebody/parameters.h"
#include "real6/real6.h"

namespace {

using threebody::params;

struct Run {
  double x[3], y[3], vx[3], vy[3];
  double Gm[3], rmin[3], dt, dt2, dt6, dt8;

  void Accelerations(const double* px, const double* py, double* ax, double* ay) const {
    double S[3], C[3];
    for (int i = 0; i < 3; ++i) {  // the pairs 12, 23, 31
      const int j = (i + 1) % 3;
      S[i] = (px[i] - px[j]) * (px[i] - px[j]) + (py[i] - py[j]) * (py[i] - py[j]);
      const double R = std::sqrt(S[i]);
      if ((rmin[i] + rmin[j]) > R) S[i] = (rmin[i] + rmin[j]) * (rmin[i] + rmin[j]);
      C[i] = S[i] * R;
    }
    for (int i = 0; i < 3; ++i) {  // body i pulled by the next one and the one before
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      ax[i] = Gm[j] * (px[j] - px[i]) / C[i] + Gm[k] * (px[k] - px[i]) / C[k];
      ay[i] = Gm[j] * (py[j] - py[i]) / C[i] + Gm[k] * (py[k] - py[i]) / C[k];
    }
  }

  void Step() {
    double ax[3], ay[3], K1x[3], K1y[3], K2x[3], K2y[3], px[3], py[3];
    Accelerations(x, y, ax, ay);
    for (int k = 0; k < 3; ++k) {
      K1x[k] = ax[k] * dt;
      K1y[k] = ay[k] * dt;
      px[k] = x[k] + vx[k] * dt2 + K1x[k] * dt8;
      py[k] = y[k] + vy[k] * dt2 + K1y[k] * dt8;
    }
    Accelerations(px, py, ax, ay);
    for (int k = 0; k < 3; ++k) {
      K2x[k] = ax[k] * dt;
      K2y[k] = ay[k] * dt;
      px[k] = x[k] + vx[k] * dt + K2x[k] * dt2;
      py[k] = y[k] + vy[k] * dt + K2y[k] * dt2;
    }
    Accelerations(px, py, ax, ay);
    for (int k = 0; k < 3; ++k) {
      const double K3x = ax[k] * dt, K3y = ay[k] * dt;
      x[k] = x[k] + (vx[k] * dt + (K1x[k] + K2x[k] * 2) * dt6);
      y[k] = y[k] + (vy[k] * dt + (K1y[k] + K2y[k] * 2) * dt6);
      vx[k] = vx[k] + (K1x[k] + K2x[k] * 4 + K3x) / 6;
      vy[k] = vy[k] + (K1y[k] + K2y[k] * 4 + K3y) / 6;
    }
  }

  // From tstart while t <= tstop - dt/10, as the program's run goes; the steps taken.
  long long Go() {
    const auto& p = params;
    const auto as = [](real6::Real6 v) { return v.AsDouble(); };
    const real6::Real6* const px[3] = {&p.x1, &p.x2, &p.x3};
    const real6::Real6* const py[3] = {&p.y1, &p.y2, &p.y3};
    const real6::Real6* const pvx[3] = {&p.vx1, &p.vx2, &p.vx3};
    const real6::Real6* const pvy[3] = {&p.vy1, &p.vy2, &p.vy3};
    const real6::Real6* const pm[3] = {&p.m1, &p.m2, &p.m3};
    const real6::Real6* const pr[3] = {&p.rmin1, &p.rmin2, &p.rmin3};
    for (int i = 0; i < 3; ++i) {
      x[i] = as(*px[i]);
      y[i] = as(*py[i]);
      vx[i] = as(*pvx[i]);
      vy[i] = as(*pvy[i]);
      Gm[i] = as(p.G) * as(*pm[i]);
      rmin[i] = as(*pr[i]);
    }
    dt = as(p.dt);
    dt2 = dt / 2;
    dt6 = dt / 6;
    dt8 = dt / 8;
    double t = as(p.tstart);
    const double stop = as(p.tstop) - dt / 10;
    long long steps = 0;
    while (t <= stop) {
      Step();
      t = t + dt;
      ++steps;
    }
    return steps;
  }
};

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
  Run run;
  const long long steps = run.Go();
  std::printf("%lld steps, body 1 at %.6g %.6g\n", steps, run.x[0], run.y[0]);
  return 0;
}
