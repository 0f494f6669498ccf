// The store rule of the six-byte real against a table of its edges and against a plain exact
// reference over many millions of values; and the whole-number conversions.
#include "real6/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

using real6::StoreReal6;

// The reference: the magnitude as a 64-bit integer significand M * 2^(e-64), the top 40 bits
// kept and bumped when the 41st is set, then the range checked on the rounded value.
double ReferenceStore(real6::Extended x) {
  if (real6::IsNaN(x)) return std::nan("");
  const bool negative = real6::SignBit(x);
  const double inf = negative ? -HUGE_VAL : HUGE_VAL;
  if (real6::IsInf(x)) return inf;
  if (x == 0) return 0.0;
  int e = 0;
  const real6::Extended m = real6::Frexp(real6::Abs(x), &e);  // |x| = m * 2^e, m in [0.5, 1)
  const auto big = static_cast<std::uint64_t>(real6::Ldexp(m, 64));
  std::uint64_t q = big >> 24;
  if ((big >> 23) & 1) q += 1;  // the 41st bit alone decides
  // Rounded value q * 2^(e-40) with q in [2^39, 2^40]; its binary exponent:
  const int exponent = q == (std::uint64_t{1} << 40) ? e : e - 1;
  if (exponent < -128) return 0.0;
  if (exponent >= 127) return inf;
  const double r = std::ldexp(static_cast<double>(q), e - 40);
  return negative ? -r : r;
}

bool SameDouble(double a, double b) {
  if (real6::IsNaN(a) || real6::IsNaN(b)) return real6::IsNaN(a) && real6::IsNaN(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct StoreCase {
  const char* what;
  real6::Extended x;
  real6::Extended expected;
};

TEST(StoreReal6, Edges) {
  const real6::Extended u = real6::Ldexp(1.0_ext, -39);  // one unit in the last of 40 bits at 1
  const real6::Extended lo = real6::Ldexp(1.0_ext, -128);
  const real6::Extended hi = real6::Ldexp(1.0_ext, 127);
  const real6::Extended inf = real6::Infinity();
  const StoreCase cases[] = {
      {"exact", 1.0_ext + u, 1.0_ext + u},
      {"half goes away (even would stay)", 1.0_ext + u / 2, 1.0_ext + u},
      {"half goes away (odd)", 1.0_ext + 3 * u / 2, 1.0_ext + 2 * u},
      {"below half", 1.0_ext + u / 2 - real6::Ldexp(1.0_ext, -63), 1.0_ext},
      {"above half", 1.0_ext + u / 2 + real6::Ldexp(1.0_ext, -63), 1.0_ext + u},
      {"negative half", -(1.0_ext + u / 2), -(1.0_ext + u)},
      {"negative below half", -(1.0_ext + u / 2 - real6::Ldexp(1.0_ext, -63)), -1.0_ext},
      {"carry into the exponent", 2.0_ext - u / 2, 2.0_ext},
      {"negative carry", -(2.0_ext - u / 4), -2.0_ext},
      {"all 40 bits kept", 2.0_ext - u - real6::Ldexp(1.0_ext, -62), 2.0_ext - u},
      {"double rounding trap", 1.0_ext + u / 2 - real6::Ldexp(1.0_ext, -54), 1.0_ext},
      {"lowest", lo, lo},
      {"half below lowest rounds up to it", lo * (1.0_ext - real6::Ldexp(1.0_ext, -41)), lo},
      {"just below that flushes", lo * (1.0_ext - real6::Ldexp(1.0_ext, -41) - real6::Ldexp(1.0_ext, -63)), 0.0_ext},
      {"negative below lowest flushes", -lo / 2, 0.0_ext},
      {"negative lowest", -lo, -lo},
      {"extended denormal", real6::Ldexp(1.0_ext, -16400), 0.0_ext},
      {"largest", hi * (1.0_ext - real6::Ldexp(1.0_ext, -40)), hi * (1.0_ext - real6::Ldexp(1.0_ext, -40))},
      {"half below 2^127 overflows", hi * (1.0_ext - real6::Ldexp(1.0_ext, -41)), inf},
      {"just below that stays", hi * (1.0_ext - real6::Ldexp(1.0_ext, -41) - real6::Ldexp(1.0_ext, -63)),
       hi * (1.0_ext - real6::Ldexp(1.0_ext, -40))},
      {"2^127", hi, inf},
      {"negative 2^127", -hi, -inf},
      {"beyond double", real6::Ldexp(1.0_ext, 2000), inf},
      {"negative beyond double", -real6::Ldexp(1.0_ext, 2000), -inf},
      {"infinity", inf, inf},
      {"negative infinity", -inf, -inf},
      {"0.01", 0.01_ext, real6::Ldexp(703687441777.0_ext, -46)},  // 0.01 * 2^46 = 703687441776.64
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameDouble(StoreReal6(c.x), static_cast<double>(c.expected)))
        << c.what << ": got " << StoreReal6(c.x);
    EXPECT_TRUE(SameDouble(ReferenceStore(c.x), static_cast<double>(c.expected)))
        << c.what << " (reference)";
  }
}

TEST(StoreReal6, ZeroHasNoSignAndNaNStaysNaN) {
  for (const real6::Extended z : {0.0_ext, -0.0_ext, -real6::Ldexp(1.0_ext, -200), -real6::Ldexp(1.0_ext, -16440)}) {
    const double r = StoreReal6(z);
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(real6::SignBit(r));
  }
  EXPECT_TRUE(real6::IsNaN(StoreReal6(real6::QuietNaN())));
  EXPECT_TRUE(real6::IsNaN(StoreReal6(-real6::QuietNaN())));
  // A NaN with every payload bit set: rounding its bits must not carry it into a number.
  real6::Extended all = real6::QuietNaN();
  unsigned char raw[sizeof all];
  std::memcpy(raw, &all, sizeof all);
  for (int i = 0; i < 8; ++i) raw[i] = 0xff;
  for (int sign = 0; sign < 2; ++sign) {
    raw[9] = static_cast<unsigned char>(sign ? 0xff : 0x7f);
    std::memcpy(&all, raw, sizeof all);
    EXPECT_TRUE(real6::IsNaN(StoreReal6(all))) << sign;
  }
  real6::Real6 v = 1e30_ext;
  v *= 1e30_ext;
  EXPECT_TRUE(v.IsOverflow());
  EXPECT_FALSE(real6::Usable(v));
}

// A random Real6 value with an exponent in [lowExp, highExp).
real6::Extended RandomStored(std::mt19937_64& rng, int lowExp, int highExp) {
  const auto mant = static_cast<real6::Extended>((rng() >> 24) | (std::uint64_t{1} << 39));
  const int exp = lowExp + static_cast<int>(rng() % static_cast<unsigned>(highExp - lowExp));
  const real6::Extended v = real6::Ldexp(mant, exp - 39);
  return (rng() & 1) ? -v : v;
}

// A real6::Extended from raw bits: a random significand (leading bit set) and a biased exponent.
real6::Extended FromBits(std::uint64_t mant, int biasedExp, bool negative) {
  real6::Extended x = 0;
  unsigned char raw[sizeof x] = {};
  mant |= std::uint64_t{1} << 63;
  std::memcpy(raw, &mant, 8);
  const auto se = static_cast<std::uint16_t>(biasedExp | (negative ? 0x8000 : 0));
  std::memcpy(raw + 8, &se, 2);
  std::memcpy(&x, raw, sizeof x);
  return x;
}

// Reports the first mismatch only, so that a fault does not flood the log.
bool MatchesReference(real6::Extended x) {
  if (SameDouble(StoreReal6(x), ReferenceStore(x))) return true;
  ADD_FAILURE() << std::hexfloat << x << " -> " << StoreReal6(x) << " reference "
                << ReferenceStore(x);
  return false;
}

TEST(StoreReal6, RandomBitPatternsMatchTheReference) {
  std::mt19937_64 rng(1);
  constexpr int kBias = 16383;
  for (int i = 0; i < 4000000; ++i) {
    std::uint64_t mant = rng();
    if (i % 4 == 1) {  // bits 41..64 on and near a half: ties, double-rounding traps, carries
      constexpr std::uint64_t kTails[] = {0x800000, 0x7fffff, 0xffffff, 0x800001, 0x0, 0x7ff800,
                                          0x800800, 0x7fffff};
      mant = (mant & ~std::uint64_t{0xffffff}) | kTails[rng() % 8];
      if (rng() % 4 == 0) mant |= ~std::uint64_t{0xffffff};  // all 40 kept bits set: carry
    }
    int exp = 0;
    switch (i % 3) {
      case 0: exp = 1 + static_cast<int>(rng() % 0x7ffe); break;        // the whole range
      case 1: exp = kBias - 140 + static_cast<int>(rng() % 280); break;  // Real6 and around it
      default: exp = kBias + (rng() % 2 ? -129 : 126) + static_cast<int>(rng() % 2); break;
    }
    if (!MatchesReference(FromBits(mant, exp, rng() & 1))) return;
  }
}

TEST(StoreReal6, ArithmeticResultsMatchTheReference) {
  std::mt19937_64 rng(2);
  for (int i = 0; i < 1400000; ++i) {
    const bool edge = i % 8 == 0;  // operands near the ends of the range
    const real6::Extended a = edge ? RandomStored(rng, 100, 127) : RandomStored(rng, -60, 60);
    const real6::Extended b = edge ? RandomStored(rng, -128, -100) : RandomStored(rng, -60, 60);
    const real6::Extended c = RandomStored(rng, -128, 127);
    const real6::Extended results[] = {a + b, a - c, a * b, a * c, a / b, c / a, real6::Sqrt(real6::Abs(a)),
                                   a * a + b * b};
    for (const real6::Extended r : results) {
      if (!MatchesReference(r)) return;
    }
  }
}

TEST(WholeNumbers, RoundTruncInt) {
  struct Case {
    real6::Extended x;
    std::int32_t round, trunc;
  };
  const Case cases[] = {{2.5_ext, 2, 2},   {3.5_ext, 4, 3},   {-2.5_ext, -2, -2}, {-3.5_ext, -4, -3},
                        {0.5_ext, 0, 0},   {1.5_ext, 2, 1},   {2.4999_ext, 2, 2}, {-2.7_ext, -3, -2},
                        {2.7_ext, 3, 2},   {-0.4_ext, 0, 0},  {2147483647.0_ext, 2147483647, 2147483647},
                        {1e10_ext, 2147483647, 2147483647},
                        {-1e10_ext, -2147483647 - 1, -2147483647 - 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(real6::Round(c.x), c.round) << c.x;
    EXPECT_EQ(real6::Trunc(c.x), c.trunc) << c.x;
  }
  EXPECT_EQ(real6::Int(-2.7_ext), -2.0_ext);
  EXPECT_EQ(real6::Int(2.7_ext), 2.0_ext);
  EXPECT_EQ(real6::Int(-1e20_ext), -1e20_ext);
  EXPECT_EQ(real6::Round(real6::QuietNaN()), -2147483647 - 1);  // defined, not undefined behaviour
}

}  // namespace
