// What the double evaluation of the vomber3 step works on, shared by the evaluation compiled for
// each instruction set (double_step_kernel.h) and the code around it (double_step.cpp). Plain
// data and plain functions only: the files built for wider instruction sets include nothing
// else, so that no inline code compiled for them can stand in for the baseline code of the
// program.
#pragma once

#include <cstdint>

namespace threebody::lanes {

// The store rule's bits (real6::bits, checked equal where both are seen).
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 12;       // the 41st significant bit
inline constexpr std::uint64_t kCut = (std::uint64_t{1} << 13) - 1;  // bits 41..53

// One step's inputs and what it writes. The coordinates in the order x1, y1, x2, y2, x3, y3; so
// are the velocities and the increments. The pairs in the order 12, 23, 31.
struct StepData {
  double q[6], v[6];
  double t, dt, dt2, dt6, dt8;
  double gm[3];
  // Softening: the plain law while threshold <= R, else the stored square of the summed minimum
  // distances replaces the squared distance.
  double threshold[3], soft[3];

  double a3[6], dq[6], dv[6], qNext[6], vNext[6], tNext;
  long long halves;  // values on a 40-bit half decided in the lanes (for the counts)
};

// The stored value of one value the lanes leave open, worked out alone as the scalar evaluation
// does it (the double-double and then the extended evaluation where its bound cannot decide).
// Each notes in `failed` a value that cannot be stored.
double OpenSquare(double x1, double x2, double y1, double y2, bool& failed);  // squared distance
double OpenRoot(double s, bool& failed);
double OpenProduct(double a, double b, bool& failed);  // S R and a dt
// Gm_a (q_a - q_i) / C_a + Gm_b (q_b - q_i) / C_b.
double OpenPull(double gmA, double qA, double cA, double gmB, double qB, double cB, double qi,
                bool& failed);
double OpenAdvanced(double q, double v, double c1, double k, double c2, bool& failed);
double OpenIncrement(double v, double dt, double k1, double k2, double dt6, bool& failed);
double OpenSixth(double k1, double k2, double k3, bool& failed);  // (K1 + K2 4 + K3) / 6
double OpenSum(double q, double dq, bool& failed);

// One step from q and v into the outputs, for each instruction set; false when it failed (a value
// beyond the range of the store, or a zero denominator), with the outputs left undefined.
bool StepBaseline(StepData& d);
bool StepAvx2(StepData& d);
bool StepAvx512(StepData& d);
bool StepSimd128(StepData& d);  // WebAssembly's

}  // namespace threebody::lanes
