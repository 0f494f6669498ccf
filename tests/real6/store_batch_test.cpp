// The batch store against the store rule, bit for bit: ties, values next to a tie and carries
// to the top bit, over the exponents around the range of Real6 and now and then any exponent.
#include "real6/store_batch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ios>
#include <random>
#include "real6/extended.h"

namespace {

using real6::Real6;
using real6::StoreFast;

real6::Extended FromBits(std::uint64_t mantissa, unsigned signExp) {
  unsigned char raw[sizeof(real6::Extended)] = {};
  std::memcpy(raw, &mantissa, 8);
  const auto se = static_cast<std::uint16_t>(signExp);
  std::memcpy(raw + 8, &se, 2);
  real6::Extended x;
  std::memcpy(&x, raw, sizeof x);
  return x;
}

TEST(StoreFast, GivesTheBitsOfTheStoreRule) {
  std::mt19937_64 gen(5);
  for (int n = 0; n < 2'000'000; ++n) {
    std::uint64_t m = gen() | (std::uint64_t{1} << 63);
    switch (n % 4) {  // the 24 bits below the 40th: a tie, next to a tie, a carry to the top
      case 0: m = (m & ~std::uint64_t{0xffffff}) | 0x800000; break;
      case 1: m = (m & ~std::uint64_t{0xffffff}) | (gen() % 2 ? 0x7fffff : 0x800001); break;
      case 2: m |= 0xffffffffff800000; break;
      default: break;
    }
    // Exponents around the range of Real6 (-128 .. 126 and beyond), now and then anything.
    unsigned e = 16383 - 140 + static_cast<unsigned>(gen() % 280);
    if (n % 997 == 0) e = static_cast<unsigned>(gen() % 0x8000);
    const real6::Extended x = FromBits(m, e | (gen() % 2 ? 0x8000u : 0u));
    const Real6 fast = StoreFast(x);
    ASSERT_TRUE(SameBits(fast, Real6(x))) << std::hexfloat << x;
    // The noting store: the same bits, and its mark exactly for what is not usable.
    bool unusable = false;
    ASSERT_TRUE(SameBits(StoreFast(x, unusable), fast)) << std::hexfloat << x;
    ASSERT_EQ(unusable, !fast.IsFinite()) << std::hexfloat << x;
  }
  for (real6::Extended x : {0.0_ext, -0.0_ext, 0x1p-129_ext, -0x1p-200_ext, 0x1p127_ext, -0x1.fffffffffep126_ext}) {
    ASSERT_TRUE(SameBits(StoreFast(x), Real6(x))) << std::hexfloat << x;
  }
}

}  // namespace
