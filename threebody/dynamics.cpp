// Accelerations, the Runge-Kutta-Nystrom increments and the relative frame of vomber3. Each
// expression between two stores is evaluated in extended precision in exactly the operand order
// of the equations; the stores are the Real6 locals and fields. A run's steps go through the
// double evaluation (double_step.h), which gives the same bits and hands over to these only
// where it cannot go on.
#include "threebody/dynamics.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "threebody/double_step.h"
#include "real6/extended.h"

namespace threebody {

namespace {

bool collisionSeen = false;  // an evaluation of the current step met a zero denominator
bool rangeLeft = false;      // a value the current step stored lay beyond the range of Real6

// Notes a stored value beyond the range. Only the extended evaluation needs this: the double one
// hands such a step over.
void Note(std::initializer_list<Real6> stored) {
  for (const Real6 v : stored)
    if (!v.IsFinite()) rangeLeft = true;
}
bool stepInRange = false;    // the double evaluation did the last step: every value in range

}  // namespace

void SetRunConstants() {
  ThreeBodyParameters& p = params;
  p.Gm1 = p.G * p.m1;
  p.Gm2 = p.G * p.m2;
  p.Gm3 = p.G * p.m3;
  p.dt2 = p.dt / 2.0_ext;
  p.dt6 = p.dt / 6.0_ext;
  p.dt8 = p.dt / 8.0_ext;
}

void Accelerations(Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3) {
  ThreeBodyParameters& p = params;
  Real6 S12 = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
  Real6 S23 = (x2 - x3) * (x2 - x3) + (y2 - y3) * (y2 - y3);
  Real6 S31 = (x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1);
  const Real6 R12 = real6::Sqrt(S12);
  const Real6 R23 = real6::Sqrt(S23);
  const Real6 R31 = real6::Sqrt(S31);
  // Closer than the sum of the minimum distances, the pull keeps the size it has at that sum.
  if ((p.rmin1 + p.rmin2) > R12) S12 = (p.rmin1 + p.rmin2) * (p.rmin1 + p.rmin2);
  if ((p.rmin2 + p.rmin3) > R23) S23 = (p.rmin2 + p.rmin3) * (p.rmin2 + p.rmin3);
  if ((p.rmin3 + p.rmin1) > R31) S31 = (p.rmin3 + p.rmin1) * (p.rmin3 + p.rmin1);
  const Real6 C12 = S12 * R12;
  const Real6 C23 = S23 * R23;
  const Real6 C31 = S31 * R31;
  if (C12 == 0.0_ext || C23 == 0.0_ext || C31 == 0.0_ext) collisionSeen = true;
  // The positions passed in are stores too; S or R beyond the range leaves C beyond it as well.
  Note({x1, y1, x2, y2, x3, y3, C12, C23, C31});
  p.ax1 = p.Gm2 * (x2 - x1) / C12 + p.Gm3 * (x3 - x1) / C31;
  p.ay1 = p.Gm2 * (y2 - y1) / C12 + p.Gm3 * (y3 - y1) / C31;
  p.ax2 = p.Gm3 * (x3 - x2) / C23 + p.Gm1 * (x1 - x2) / C12;
  p.ay2 = p.Gm3 * (y3 - y2) / C23 + p.Gm1 * (y1 - y2) / C12;
  p.ax3 = p.Gm1 * (x1 - x3) / C31 + p.Gm2 * (x2 - x3) / C23;
  p.ay3 = p.Gm1 * (y1 - y3) / C31 + p.Gm2 * (y2 - y3) / C23;
  Note({p.ax1, p.ay1, p.ax2, p.ay2, p.ax3, p.ay3});
}

void StepIncrements() {
  ThreeBodyParameters& p = params;
  const StopData& s = p.stopdata;
  const real6::Extended dt = p.dt, dt2 = p.dt2, dt6 = p.dt6, dt8 = p.dt8;

  Accelerations(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
  const Real6 K1x1 = p.ax1 * dt, K1y1 = p.ay1 * dt;
  const Real6 K1x2 = p.ax2 * dt, K1y2 = p.ay2 * dt;
  const Real6 K1x3 = p.ax3 * dt, K1y3 = p.ay3 * dt;
  Note({K1x1, K1y1, K1x2, K1y2, K1x3, K1y3});

  Accelerations(s.x1 + s.vx1 * dt2 + K1x1 * dt8, s.y1 + s.vy1 * dt2 + K1y1 * dt8,
                s.x2 + s.vx2 * dt2 + K1x2 * dt8, s.y2 + s.vy2 * dt2 + K1y2 * dt8,
                s.x3 + s.vx3 * dt2 + K1x3 * dt8, s.y3 + s.vy3 * dt2 + K1y3 * dt8);
  const Real6 K2x1 = p.ax1 * dt, K2y1 = p.ay1 * dt;
  const Real6 K2x2 = p.ax2 * dt, K2y2 = p.ay2 * dt;
  const Real6 K2x3 = p.ax3 * dt, K2y3 = p.ay3 * dt;
  Note({K2x1, K2y1, K2x2, K2y2, K2x3, K2y3});

  Accelerations(s.x1 + s.vx1 * dt + K2x1 * dt2, s.y1 + s.vy1 * dt + K2y1 * dt2,
                s.x2 + s.vx2 * dt + K2x2 * dt2, s.y2 + s.vy2 * dt + K2y2 * dt2,
                s.x3 + s.vx3 * dt + K2x3 * dt2, s.y3 + s.vy3 * dt + K2y3 * dt2);
  const Real6 K3x1 = p.ax1 * dt, K3y1 = p.ay1 * dt;
  const Real6 K3x2 = p.ax2 * dt, K3y2 = p.ay2 * dt;
  const Real6 K3x3 = p.ax3 * dt, K3y3 = p.ay3 * dt;
  Note({K3x1, K3y1, K3x2, K3y2, K3x3, K3y3});

  p.dx1 = s.vx1 * dt + (K1x1 + K2x1 * 2.0_ext) * dt6;
  p.dy1 = s.vy1 * dt + (K1y1 + K2y1 * 2.0_ext) * dt6;
  p.dx2 = s.vx2 * dt + (K1x2 + K2x2 * 2.0_ext) * dt6;
  p.dy2 = s.vy2 * dt + (K1y2 + K2y2 * 2.0_ext) * dt6;
  p.dx3 = s.vx3 * dt + (K1x3 + K2x3 * 2.0_ext) * dt6;
  p.dy3 = s.vy3 * dt + (K1y3 + K2y3 * 2.0_ext) * dt6;

  p.dvx1 = (K1x1 + K2x1 * 4.0_ext + K3x1) / 6.0_ext;
  p.dvy1 = (K1y1 + K2y1 * 4.0_ext + K3y1) / 6.0_ext;
  p.dvx2 = (K1x2 + K2x2 * 4.0_ext + K3x2) / 6.0_ext;
  p.dvy2 = (K1y2 + K2y2 * 4.0_ext + K3y2) / 6.0_ext;
  p.dvx3 = (K1x3 + K2x3 * 4.0_ext + K3x3) / 6.0_ext;
  p.dvy3 = (K1y3 + K2y3 * 4.0_ext + K3y3) / 6.0_ext;
  Note({p.dx1, p.dy1, p.dx2, p.dy2, p.dx3, p.dy3, p.dvx1, p.dvy1, p.dvx2, p.dvy2, p.dvx3, p.dvy3});
}

void AdvanceStep() {
  if (DoubleAdvanceStep()) {
    collisionSeen = false;
    stepInRange = true;
    return;
  }
  ExtendedAdvanceStep();
}

void ExtendedAdvanceStep() {
  ThreeBodyParameters& p = params;
  StopData& s = p.stopdata;
  stepInRange = false;
  collisionSeen = false;
  rangeLeft = false;
  StepIncrements();
  s.t += p.dt;
  p.xold1 = s.x1;
  p.xold2 = s.x2;
  p.xold3 = s.x3;
  p.yold1 = s.y1;
  p.yold2 = s.y2;
  p.yold3 = s.y3;
  s.x1 += p.dx1;
  s.y1 += p.dy1;
  s.x2 += p.dx2;
  s.y2 += p.dy2;
  s.x3 += p.dx3;
  s.y3 += p.dy3;
  s.vx1 += p.dvx1;
  s.vy1 += p.dvy1;
  s.vx2 += p.dvx2;
  s.vy2 += p.dvy2;
  s.vx3 += p.dvx3;
  s.vy3 += p.dvy3;
}

void ToRelativeFrame(Real6 x1, Real6 y1, Real6 x2, Real6 y2, Real6 x3, Real6 y3, Real6& xrel,
                     Real6& yrel, Real6& r12) {
  if (DoubleRelativeFrame(x1, y1, x2, y2, x3, y3, params.xr1, xrel, yrel, r12)) return;
  r12 = real6::Sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
  const Real6 dot = (x3 - x1) * (x2 - x1) + (y3 - y1) * (y2 - y1);
  const Real6 cross = (x3 - x1) * (y1 - y2) + (y3 - y1) * (x2 - x1);
  xrel = params.xr1 + dot / r12;
  yrel = cross / r12;
}

StepFault AdvanceStepOrKeep() {
  if (DoubleAdvanceStep()) {
    collisionSeen = false;
    stepInRange = true;
    return StepFault::None;
  }
  const StopData before = params.stopdata;
  ExtendedAdvanceStep();
  const StepFault fault = LastStepFault();
  if (fault != StepFault::None) params.stopdata = before;
  return fault;
}

StepFault LastStepFault() {
  if (stepInRange) return StepFault::None;
  if (collisionSeen) return StepFault::Collision;
  if (rangeLeft) return StepFault::Overflow;
  const StopData& s = params.stopdata;
  // Usable is finite: an exponent field short of all ones. Tested without a branch per value,
  // as this runs after every step of a run.
  constexpr std::uint64_t kExponent = std::uint64_t{0x7ff} << 52;
  bool usable = true;
  for (const Real6 v : {s.t, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.vx1, s.vy1, s.vx2, s.vy2,
                        s.vx3, s.vy3})
    usable &= (~std::bit_cast<std::uint64_t>(v.AsDouble()) & kExponent) != 0;
  return usable ? StepFault::None : StepFault::Overflow;
}

}  // namespace threebody
