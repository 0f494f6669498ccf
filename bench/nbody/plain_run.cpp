// A plain program of the same run as `vombern --run`: the data file read by the program's own
// reader, then the classical Runge-Kutta step of the same softened force law from tstart to
// tstop in plain double, every pair as the equations read and the sums in locals, no store
// rounding, no faults. Timed beside `vombern --run` on the same files, it tells
// what the exact arithmetic costs as whole processes (bench/nbody/whole_process.sh). It also
// writes the random data files that script runs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "bench/common/plain_run.h"
#include "nbody/batch.h"
#include "nbody/data_files.h"
#include "nbody/parameters.h"
#include "real6/extended.h"

namespace {

using nbody::MaxN;
using nbody::params;

template <typename T>
struct Run {
  int n = 0;
  T G = 0, dt = 0, dt2 = 0, dt6 = 0;
  T m[MaxN + 1] = {}, rmin[MaxN + 1] = {};
  T state[4 * MaxN + 1] = {}, deriv[4 * MaxN + 1] = {};

  void Derivatives() {
    T X[MaxN + 1], Y[MaxN + 1], D[MaxN + 1][MaxN + 1];
    for (int i = 1; i <= n; ++i) {
      X[i] = state[4 * i - 3];
      Y[i] = state[4 * i - 2];
    }
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        T q = (X[i] - X[j]) * (X[i] - X[j]) + (Y[i] - Y[j]) * (Y[i] - Y[j]);
        const T r = std::sqrt(q);
        const T s = rmin[i] + rmin[j];
        if (s > r) q = s * s;
        D[i][j] = q * r;
      }
    }
    for (int i = 1; i <= n; ++i) {
      T ax = 0, ay = 0;
      for (int j = 1; j <= n; ++j) {
        if (j == i) continue;
        ax = ax + ((G * m[j]) * (X[j] - X[i])) / D[i][j];
        ay = ay + ((G * m[j]) * (Y[j] - Y[i])) / D[i][j];
      }
      deriv[4 * i - 3] = state[4 * i - 1];
      deriv[4 * i - 2] = state[4 * i];
      deriv[4 * i - 1] = ax;
      deriv[4 * i] = ay;
    }
  }

  void Step() {
    const int k4n = 4 * n;
    T S0[4 * MaxN + 1], K1[4 * MaxN + 1], K2[4 * MaxN + 1], K3[4 * MaxN + 1];
    for (int k = 1; k <= k4n; ++k) S0[k] = state[k];
    Derivatives();
    for (int k = 1; k <= k4n; ++k) K1[k] = deriv[k], state[k] = S0[k] + K1[k] * dt2;
    Derivatives();
    for (int k = 1; k <= k4n; ++k) K2[k] = deriv[k], state[k] = S0[k] + K2[k] * dt2;
    Derivatives();
    for (int k = 1; k <= k4n; ++k) K3[k] = deriv[k], state[k] = S0[k] + K3[k] * dt;
    Derivatives();
    for (int k = 1; k <= k4n; ++k)
      state[k] = S0[k] + (((K1[k] + K2[k] * 2) + K3[k] * 2) + deriv[k]) * dt6;
  }

  // From tstart while t <= tstop - dt/10, as the program's run goes; the steps taken.
  long long Go() {
    const auto as = [](real6::Real6 v) { return static_cast<T>(v.AsDouble()); };
    n = params.N;
    G = as(params.G);
    dt = as(params.dt);
    dt2 = dt / 2;
    dt6 = dt / 6;
    for (int i = 1; i <= n; ++i) {
      m[i] = as(params.m[i]);
      rmin[i] = as(params.rmin[i]);
      state[4 * i - 3] = as(params.x[i]);
      state[4 * i - 2] = as(params.y[i]);
      state[4 * i - 1] = as(params.vx[i]);
      state[4 * i] = as(params.vy[i]);
    }
    return bench::StepsTo(as(params.tstart), as(params.tstop), dt, [this] { Step(); });
  }
};

int RunAndReport() {
  Run<double> run;
  const long long steps = run.Go();
  std::printf("%lld steps, body 1 at %.6g %.6g\n", steps, run.state[1], run.state[2]);
  return 0;
}

}  // namespace

// A data file of n bodies that all pull, some close enough to be softened, for `steps` steps.
int WriteRandom(int n, unsigned seed, long steps, const char* path) {
  nbody::SetDefaults();
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> pos(-5.0, 5.0), vel(-2.0, 2.0), mass(0.1, 1.0);
  params.N = static_cast<std::uint8_t>(n);
  for (int i = 1; i <= n; ++i) {
    params.x[i] = pos(gen);
    params.y[i] = pos(gen);
    params.vx[i] = vel(gen);
    params.vy[i] = vel(gen);
    params.m[i] = mass(gen);
    params.rmin[i] = 0.3_ext;
  }
  params.tstart = 0.0_ext;
  params.dt = 0.001_ext;
  params.tstop = static_cast<real6::Extended>(params.dt) * steps;
  std::ofstream out(path, std::ios::binary);
  out << nbody::FormatDataFile(params);
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", path);
    return 2;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--write-random") == 0)
    return WriteRandom(std::atoi(argv[2]), static_cast<unsigned>(std::atol(argv[3])),
                       std::atol(argv[4]), argv[5]);
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: %s [FILE]\n       %s --write-random N SEED STEPS OUT\n", argv[0],
                 argv[0]);
    return 2;
  }
  nbody::SetDefaults();
  if (argc == 2) {
    std::string why;
    if (!nbody::LoadStartFile(argv[1], /*batch=*/true, why)) {
      std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
      return 2;
    }
  }
  return RunAndReport();
}
