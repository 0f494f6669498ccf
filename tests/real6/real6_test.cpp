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
double ReferenceStore(long double x) {
  if (std::isnan(x)) return std::nan("");
  const bool negative = std::signbit(x);
  const double inf = negative ? -HUGE_VAL : HUGE_VAL;
  if (std::isinf(x)) return inf;
  if (x == 0) return 0.0;
  int e = 0;
  const long double m = frexpl(fabsl(x), &e);  // |x| = m * 2^e, m in [0.5, 1)
  const auto big = static_cast<std::uint64_t>(ldexpl(m, 64));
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
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct StoreCase {
  const char* what;
  long double x;
  long double expected;
};

TEST(StoreReal6, Edges) {
  const long double u = ldexpl(1.0L, -39);  // one unit in the last of 40 bits at 1
  const long double lo = ldexpl(1.0L, -128);
  const long double hi = ldexpl(1.0L, 127);
  const long double inf = HUGE_VALL;
  const StoreCase cases[] = {
      {"exact", 1.0L + u, 1.0L + u},
      {"half goes away (even would stay)", 1.0L + u / 2, 1.0L + u},
      {"half goes away (odd)", 1.0L + 3 * u / 2, 1.0L + 2 * u},
      {"below half", 1.0L + u / 2 - ldexpl(1.0L, -63), 1.0L},
      {"above half", 1.0L + u / 2 + ldexpl(1.0L, -63), 1.0L + u},
      {"negative half", -(1.0L + u / 2), -(1.0L + u)},
      {"negative below half", -(1.0L + u / 2 - ldexpl(1.0L, -63)), -1.0L},
      {"carry into the exponent", 2.0L - u / 2, 2.0L},
      {"negative carry", -(2.0L - u / 4), -2.0L},
      {"all 40 bits kept", 2.0L - u - ldexpl(1.0L, -62), 2.0L - u},
      {"double rounding trap", 1.0L + u / 2 - ldexpl(1.0L, -54), 1.0L},
      {"lowest", lo, lo},
      {"half below lowest rounds up to it", lo * (1.0L - ldexpl(1.0L, -41)), lo},
      {"just below that flushes", lo * (1.0L - ldexpl(1.0L, -41) - ldexpl(1.0L, -63)), 0.0L},
      {"negative below lowest flushes", -lo / 2, 0.0L},
      {"negative lowest", -lo, -lo},
      {"extended denormal", ldexpl(1.0L, -16400), 0.0L},
      {"largest", hi * (1.0L - ldexpl(1.0L, -40)), hi * (1.0L - ldexpl(1.0L, -40))},
      {"half below 2^127 overflows", hi * (1.0L - ldexpl(1.0L, -41)), inf},
      {"just below that stays", hi * (1.0L - ldexpl(1.0L, -41) - ldexpl(1.0L, -63)),
       hi * (1.0L - ldexpl(1.0L, -40))},
      {"2^127", hi, inf},
      {"negative 2^127", -hi, -inf},
      {"beyond double", ldexpl(1.0L, 2000), inf},
      {"negative beyond double", -ldexpl(1.0L, 2000), -inf},
      {"infinity", inf, inf},
      {"negative infinity", -inf, -inf},
      {"0.01", 0.01L, ldexpl(703687441777.0L, -46)},  // 0.01 * 2^46 = 703687441776.64
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameDouble(StoreReal6(c.x), static_cast<double>(c.expected)))
        << c.what << ": got " << StoreReal6(c.x);
    EXPECT_TRUE(SameDouble(ReferenceStore(c.x), static_cast<double>(c.expected)))
        << c.what << " (reference)";
  }
}

TEST(StoreReal6, ZeroHasNoSignAndNaNStaysNaN) {
  for (const long double z : {0.0L, -0.0L, -ldexpl(1.0L, -200), -ldexpl(1.0L, -16440)}) {
    const double r = StoreReal6(z);
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
  }
  EXPECT_TRUE(std::isnan(StoreReal6(std::nanl(""))));
  EXPECT_TRUE(std::isnan(StoreReal6(-std::nanl(""))));
  // A NaN with every payload bit set: rounding its bits must not carry it into a number.
  long double all = std::nanl("");
  unsigned char raw[sizeof all];
  std::memcpy(raw, &all, sizeof all);
  for (int i = 0; i < 8; ++i) raw[i] = 0xff;
  for (int sign = 0; sign < 2; ++sign) {
    raw[9] = static_cast<unsigned char>(sign ? 0xff : 0x7f);
    std::memcpy(&all, raw, sizeof all);
    EXPECT_TRUE(std::isnan(StoreReal6(all))) << sign;
  }
  real6::Real6 v = 1e30L;
  v *= 1e30L;
  EXPECT_TRUE(v.IsOverflow());
  EXPECT_FALSE(real6::Usable(v));
}

// A random Real6 value with an exponent in [lowExp, highExp).
long double RandomStored(std::mt19937_64& rng, int lowExp, int highExp) {
  const auto mant = static_cast<long double>((rng() >> 24) | (std::uint64_t{1} << 39));
  const int exp = lowExp + static_cast<int>(rng() % static_cast<unsigned>(highExp - lowExp));
  const long double v = ldexpl(mant, exp - 39);
  return (rng() & 1) ? -v : v;
}

// A long double from raw bits: a random significand (leading bit set) and a biased exponent.
long double FromBits(std::uint64_t mant, int biasedExp, bool negative) {
  long double x = 0;
  unsigned char raw[sizeof x] = {};
  mant |= std::uint64_t{1} << 63;
  std::memcpy(raw, &mant, 8);
  const auto se = static_cast<std::uint16_t>(biasedExp | (negative ? 0x8000 : 0));
  std::memcpy(raw + 8, &se, 2);
  std::memcpy(&x, raw, sizeof x);
  return x;
}

// Reports the first mismatch only, so that a fault does not flood the log.
bool MatchesReference(long double x) {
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
    const long double a = edge ? RandomStored(rng, 100, 127) : RandomStored(rng, -60, 60);
    const long double b = edge ? RandomStored(rng, -128, -100) : RandomStored(rng, -60, 60);
    const long double c = RandomStored(rng, -128, 127);
    const long double results[] = {a + b, a - c, a * b, a * c, a / b, c / a, sqrtl(fabsl(a)),
                                   a * a + b * b};
    for (const long double r : results) {
      if (!MatchesReference(r)) return;
    }
  }
}

TEST(WholeNumbers, RoundTruncInt) {
  struct Case {
    long double x;
    std::int32_t round, trunc;
  };
  const Case cases[] = {{2.5L, 2, 2},   {3.5L, 4, 3},   {-2.5L, -2, -2}, {-3.5L, -4, -3},
                        {0.5L, 0, 0},   {1.5L, 2, 1},   {2.4999L, 2, 2}, {-2.7L, -3, -2},
                        {2.7L, 3, 2},   {-0.4L, 0, 0},  {2147483647.0L, 2147483647, 2147483647},
                        {1e10L, 2147483647, 2147483647},
                        {-1e10L, -2147483647 - 1, -2147483647 - 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(real6::Round(c.x), c.round) << c.x;
    EXPECT_EQ(real6::Trunc(c.x), c.trunc) << c.x;
  }
  EXPECT_EQ(real6::Int(-2.7L), -2.0L);
  EXPECT_EQ(real6::Int(2.7L), 2.0L);
  EXPECT_EQ(real6::Int(-1e20L), -1e20L);
  EXPECT_EQ(real6::Round(std::nanl("")), -2147483647 - 1);  // defined, not undefined behaviour
}

}  // namespace
