// The physics of vombern: Newtonian gravity between bodies 1..N with a softened pull inside the
// sum of two minimum distances, and the classical fourth-order Runge-Kutta step on the run state.
// Every stored value is a Real6, so a run's state is a fixed function of its start data.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "nbody/parameters.h"

namespace nbody {

// The number of bodies that take part, kept within the tables whatever N holds.
inline int BodiesInUse() { return std::clamp<int>(params.N, 1, MaxN); }

// The store rule (the very bits of real6::StoreReal6, which decides everything outside the
// normal range) with a straight path where neither flushing nor overflow can happen. Made for
// the evaluation's batches of stores: the value is read through memory, which is cheap once it
// has left the floating-point unit some time before, and costly right after.
inline Real6 StoreFast(const long double& x) {
  std::uint64_t mant;
  std::uint16_t signExp;
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &x, sizeof raw);
  std::memcpy(&mant, raw, 8);
  std::memcpy(&signExp, raw + 8, 2);
  const unsigned exp = signExp & 0x7fffu;
  if (exp - (16383u - 128u) > 253u) return Real6(x);  // outside 2^-128 .. 2^126
  const std::uint64_t m = mant + (std::uint64_t{1} << 23);  // half of the 40th bit
  const std::uint64_t carry = (m >> 63) ^ 1;                // the top bit ran out
  const std::uint64_t fraction = ((m << 1) >> 12) & ~std::uint64_t{0x1fff};
  const std::uint64_t bits = (static_cast<std::uint64_t>(signExp >> 15) << 63) |
                             ((exp - (16383u - 1023u) + carry) << 52) | fraction;
  return std::bit_cast<Real6>(bits);
}

// deriv[1..4N], ax[1..N], ay[1..N] from state[1..4N], m, rmin and G.
void Derivatives();

// Advances state[1..4N] by dt and t by dt; needs dt2 = dt/2 and dt6 = dt/6.
void RungeKuttaStep();

// Puts state and t back to where the last RungeKuttaStep started.
void UndoStep();

// Why the state of the last step cannot be carried on with.
enum class StepFault {
  None,
  Collision,  // two different bodies at one point: a zero force denominator
  Overflow,   // a stored value beyond the range of Real6 (overflow mark or NaN)
};

// The fault of the last RungeKuttaStep: Collision when one of its evaluations met a zero
// denominator between two different bodies, else Overflow when state[1..4N] or t is not usable.
StepFault LastStepFault();

}  // namespace nbody
