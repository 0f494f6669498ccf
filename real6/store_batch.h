// The store rule for batches of stores: the bits of real6::StoreReal6 (which decides everything
// outside the normal range) with a straight path where neither flushing nor overflow can happen.
// Made for code that works out several values and then stores them together.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "real6/plain_twins.h"
#include "real6/real6.h"

namespace real6 {

// The value is read through memory, which is cheap once it has left the floating-point unit some
// time before and costly right after: work out a row of values first, then store them all.
// `slow` gives the stored value outside the straight path.
template <typename Slow>
inline Real6 StoreFastOr(const Extended& x, Slow slow) {
  if constexpr (kPlainTwins) return slow();
  std::uint64_t mant;
  std::uint16_t signExp;
  Bits(x, mant, signExp);
  const unsigned exp = signExp & 0x7fffu;
  if (exp - (16383u - 128u) > 253u) return slow();  // outside 2^-128 .. 2^126
  // The extended significand has 64 bits, the double's 53 (its top one implied): the 41st
  // significant bit lies 11 places further down, and the double's bits below the 40th are kCut.
  const std::uint64_t m = mant + (bits::kHalf << 11);  // half of the 40th bit
  const std::uint64_t carry = (m >> 63) ^ 1;          // the top bit ran out
  const std::uint64_t fraction = ((m << 1) >> 12) & ~bits::kCut;
  const std::uint64_t bits = (static_cast<std::uint64_t>(signExp >> 15) << 63) |
                             ((exp - (16383u - 1023u) + carry) << 52) | fraction;
  return std::bit_cast<Real6>(bits);
}

inline Real6 StoreFast(const Extended& x) {
  return StoreFastOr(x, [&] { return Real6(x); });
}

// The same, setting `unusable` for a value that cannot be stored (the overflow mark or NaN). Only
// the values off the straight path can be such, so the test costs nothing on it.
inline Real6 StoreFast(const Extended& x, bool& unusable) {
  return StoreFastOr(x, [&] {
    const Real6 r(x);
    if (!r.IsFinite()) unusable = true;
    return r;
  });
}

}  // namespace real6
