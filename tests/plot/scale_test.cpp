// Scale arithmetic: floor, ceiling, rounding to a step and the decade split, each result a
// Real6, including the powers of ten that must keep their own exponent.
#include "plot/private/scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using real6::Real6;

struct Case {
  long double x;
  long double expected;
};

TEST(Scale, FloorAndCeiling) {
  const Case floors[] = {{2.7L, 2}, {-2.5L, -3}, {-3, -3}, {0, 0}, {0.3L, 0}, {-0.3L, -1},
                         {1e20L, 1e20L}, {-1e-30L, -1}};
  for (const auto& c : floors) EXPECT_EQ(plot::FloorReal(c.x), Real6(c.expected)) << c.x;
  const Case ceils[] = {{2.1L, 3}, {-2.7L, -2}, {3, 3}, {0, 0}, {-0.3L, 0}, {1e-30L, 1}};
  for (const auto& c : ceils) EXPECT_EQ(plot::CeilReal(c.x), Real6(c.expected)) << c.x;
  EXPECT_FALSE(std::signbit(plot::CeilReal(-0.3L).AsDouble()));  // no -0 from a store
}

TEST(Scale, RoundToStepHalvesUpward) {
  struct StepCase {
    long double value, step, expected;
  };
  const StepCase cases[] = {{7, 2, 8}, {-7, 2, -6}, {6.9L, 2, 6}, {5, 2, 6}, {4.9L, 2, 4},
                            {-3, 2, -2}, {1234, 500, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(plot::RoundToStep(c.value, c.step), Real6(c.expected)) << c.value << " " << c.step;
  }
}

TEST(Scale, DecadeExponentPowerAndMantissa) {
  const Case exponents[] = {{1000, 3}, {999, 2}, {0.05L, -2}, {-250, 2}, {0.01L, -2},
                            {1, 0},    {9.99L, 0}, {1e-38L, -38}, {1e38L, 38}};
  for (const auto& c : exponents) EXPECT_EQ(plot::DecadeExponent(c.x), Real6(c.expected)) << c.x;
  EXPECT_EQ(plot::DecadePower(-250), Real6(100));
  EXPECT_EQ(plot::DecadePower(0.05L), Real6(0.01L));
  EXPECT_EQ(plot::DecadeMantissa(-250), Real6(-2.5L));
  EXPECT_EQ(plot::DecadeMantissa(40), Real6(4));
  EXPECT_EQ(plot::DecadeMantissa(1000), Real6(1));
}

// Every power of ten that a Real6 holds keeps its own exponent, and its mantissa stays within
// a hair of 1.
TEST(Scale, StoredPowersOfTenKeepTheirExponent) {
  for (int k = -38; k <= 38; ++k) {
    const Real6 p = powl(10.0L, k);
    EXPECT_EQ(plot::DecadeExponent(p), Real6(k)) << k;
    EXPECT_EQ(plot::DecadeExponent(-p), Real6(k)) << k;
    EXPECT_NEAR(static_cast<long double>(plot::DecadeMantissa(p)), 1.0L, 1e-10L) << k;
    EXPECT_LE(static_cast<long double>(plot::DecadeMantissa(p)), 10.0L) << k;
  }
}

}  // namespace
