// The equations of the three-body step in one plain floating type, for the benchmarks that set
// the exact step beside them: the same operand order as the program's, nothing rounded to the
// store.
#pragma once

#include "bench/common/plain_sqrt.h"
#include "real6/extended.h"

namespace bench {

// The equations of the step in one floating type, the same operand order, nothing rounded.
template <typename T>
struct PlainSystem {
  T x[3], y[3], vx[3], vy[3], t;
  T Gm[3], rmin[3], dt, dt2, dt6, dt8;

  void Accelerations(const T* px, const T* py, T* ax, T* ay) const {
    T S12 = (px[0] - px[1]) * (px[0] - px[1]) + (py[0] - py[1]) * (py[0] - py[1]);
    T S23 = (px[1] - px[2]) * (px[1] - px[2]) + (py[1] - py[2]) * (py[1] - py[2]);
    T S31 = (px[2] - px[0]) * (px[2] - px[0]) + (py[2] - py[0]) * (py[2] - py[0]);
    const T R12 = SqrtOf(S12), R23 = SqrtOf(S23), R31 = SqrtOf(S31);
    if ((rmin[0] + rmin[1]) > R12) S12 = (rmin[0] + rmin[1]) * (rmin[0] + rmin[1]);
    if ((rmin[1] + rmin[2]) > R23) S23 = (rmin[1] + rmin[2]) * (rmin[1] + rmin[2]);
    if ((rmin[2] + rmin[0]) > R31) S31 = (rmin[2] + rmin[0]) * (rmin[2] + rmin[0]);
    const T C12 = S12 * R12, C23 = S23 * R23, C31 = S31 * R31;
    ax[0] = Gm[1] * (px[1] - px[0]) / C12 + Gm[2] * (px[2] - px[0]) / C31;
    ay[0] = Gm[1] * (py[1] - py[0]) / C12 + Gm[2] * (py[2] - py[0]) / C31;
    ax[1] = Gm[2] * (px[2] - px[1]) / C23 + Gm[0] * (px[0] - px[1]) / C12;
    ay[1] = Gm[2] * (py[2] - py[1]) / C23 + Gm[0] * (py[0] - py[1]) / C12;
    ax[2] = Gm[0] * (px[0] - px[2]) / C31 + Gm[1] * (px[1] - px[2]) / C23;
    ay[2] = Gm[0] * (py[0] - py[2]) / C31 + Gm[1] * (py[1] - py[2]) / C23;
  }

  void Step() {
    T ax[3], ay[3], K1x[3], K1y[3], K2x[3], K2y[3], px[3], py[3];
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
    t = t + dt;
    for (int k = 0; k < 3; ++k) {
      const T K3x = ax[k] * dt, K3y = ay[k] * dt;
      x[k] = x[k] + (vx[k] * dt + (K1x[k] + K2x[k] * T(2)) * dt6);
      y[k] = y[k] + (vy[k] * dt + (K1y[k] + K2y[k] * T(2)) * dt6);
      vx[k] = vx[k] + (K1x[k] + K2x[k] * T(4) + K3x) / T(6);
      vy[k] = vy[k] + (K1y[k] + K2y[k] * T(4) + K3y) / T(6);
    }
  }
};

}  // namespace bench
