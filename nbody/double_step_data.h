// What the double evaluation of the vombern step works on, shared by the evaluation compiled for
// each instruction set and the code around it. Plain data and plain functions only: the files
// built for wider instruction sets include nothing else, so that no inline code compiled for
// them can stand in for the baseline code of the program.
#pragma once

namespace nbody::fast {

// Bodies 1..N sit in lanes 0..N-1 of rows padded to a whole number of the widest vectors
// (8 lanes); the lanes beyond the bodies hold zeros.
inline constexpr int kLanes = 24;

struct alignas(64) StepData {
  int n = 0;
  double dt = 0, dt2 = 0, dt6 = 0;
  alignas(64) double m[kLanes];   // the masses
  alignas(64) double gm[kLanes];  // G m, rounded once (the bounds allow for it)
  double G = 0;
  // Softening of pair (j, i) at row j, lane i: the plain law while threshold <= r, else the
  // stored square of the summed minimum distances replaces the squared distance.
  alignas(64) double threshold[kLanes][kLanes];
  alignas(64) double soft[kLanes][kLanes];

  // x, y, vx, vy of the start and of the current stage, each a row of stored values.
  alignas(64) double start[4][kLanes];
  alignas(64) double cur[4][kLanes];
  // The derivatives of the four stages, in the same layout (the sums of an evaluation are
  // k[stage][2] and k[stage][3]); k[3] is that of the last.
  alignas(64) double k[4][4][kLanes];
  // The stored denominators of the current evaluation (row j, lane i < j), and the factors of
  // the pulls: row j, lane i holds G m_j times the reciprocal of pair (i, j)'s denominator, the
  // factor of puller j's term in body i's sum (0 on the diagonal and beyond the bodies, so that
  // a lane adds nothing there).
  alignas(64) double D[kLanes][kLanes];
  alignas(64) double pull[kLanes][kLanes];

  bool failed = false;       // a value the store cannot hold, or a zero denominator
  long long recomputed = 0;    // values the bounds of the doubles left open
  long long doubleDouble = 0;  // those of them the double-double evaluation decided
};

// The stored values of the extended evaluation, for the values the bounds leave open. Each
// notes a value that cannot be stored (and a zero denominator) in `failed`.
double ExtendedSquare(StepData& d, int i, int j);                   // (xi-xj)^2 + (yi-yj)^2
double ExtendedRoot(StepData& d, double q);                         // sqrt q
double ExtendedDenominator(StepData& d, double q, double r);        // q r
double ExtendedSum(StepData& d, int c, int i, int j, double a);     // a + Gm_j (pj - pi) / D_ij
double ExtendedAdvance(StepData& d, double s, double k, double h);  // s + k h
double ExtendedFinal(StepData& d, int c, int i);                    // the Runge-Kutta sum
// The partial sum in double-double where its bound decides, else ExtendedSum.
double SumInDoubleDouble(StepData& d, int c, int i, int j, double a);
// A partial sum the doubles leave open: SumInDoubleDouble where the extended arithmetic is in
// software, else ExtendedSum.
double OpenSum(StepData& d, int c, int i, int j, double a);

// One step from `start` into cur and k, for each instruction set; false when it failed.
bool StepBaseline(StepData& d);
bool StepAvx2(StepData& d);
bool StepAvx512(StepData& d);

}  // namespace nbody::fast
