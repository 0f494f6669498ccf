// Scale arithmetic: floor, ceiling, rounding to a step and the decade split, each result a
// Real6, including the powers of ten that must keep their own exponent.
#include "plot/private/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace {

using real6::Real6;

struct Case {
  real6::Extended x;
  real6::Extended expected;
};

TEST(Scale, FloorAndCeiling) {
  const Case floors[] = {{2.7_ext, 2}, {-2.5_ext, -3}, {-3, -3}, {0, 0}, {0.3_ext, 0}, {-0.3_ext, -1},
                         {1e20_ext, 1e20_ext}, {-1e-30_ext, -1}};
  for (const auto& c : floors) EXPECT_EQ(plot::FloorReal(c.x), Real6(c.expected)) << c.x;
  const Case ceils[] = {{2.1_ext, 3}, {-2.7_ext, -2}, {3, 3}, {0, 0}, {-0.3_ext, 0}, {1e-30_ext, 1}};
  for (const auto& c : ceils) EXPECT_EQ(plot::CeilReal(c.x), Real6(c.expected)) << c.x;
  EXPECT_FALSE(real6::SignBit(plot::CeilReal(-0.3_ext).AsDouble()));  // no -0 from a store
}

TEST(Scale, RoundToStepHalvesUpward) {
  struct StepCase {
    real6::Extended value, step, expected;
  };
  const StepCase cases[] = {{7, 2, 8}, {-7, 2, -6}, {6.9_ext, 2, 6}, {5, 2, 6}, {4.9_ext, 2, 4},
                            {-3, 2, -2}, {1234, 500, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(plot::RoundToStep(c.value, c.step), Real6(c.expected)) << c.value << " " << c.step;
  }
}

TEST(Scale, DecadeExponentPowerAndMantissa) {
  const Case exponents[] = {{1000, 3}, {999, 2}, {0.05_ext, -2}, {-250, 2}, {0.01_ext, -2},
                            {1, 0},    {9.99_ext, 0}, {1e-38_ext, -38}, {1e38_ext, 38}};
  for (const auto& c : exponents) EXPECT_EQ(plot::DecadeExponent(c.x), Real6(c.expected)) << c.x;
  EXPECT_EQ(plot::DecadePower(-250), Real6(100));
  EXPECT_EQ(plot::DecadePower(0.05_ext), Real6(0.01_ext));
  EXPECT_EQ(plot::DecadeMantissa(-250), Real6(-2.5_ext));
  EXPECT_EQ(plot::DecadeMantissa(40), Real6(4));
  EXPECT_EQ(plot::DecadeMantissa(1000), Real6(1));
}

// Every power of ten that a Real6 holds keeps its own exponent, and its mantissa stays within
// a hair of 1.
TEST(Scale, StoredPowersOfTenKeepTheirExponent) {
  for (int k = -38; k <= 38; ++k) {
    const Real6 p = real6::FromDecimal("1", k);
    EXPECT_EQ(plot::DecadeExponent(p), Real6(k)) << k;
    EXPECT_EQ(plot::DecadeExponent(-p), Real6(k)) << k;
    EXPECT_NEAR_EXT(static_cast<real6::Extended>(plot::DecadeMantissa(p)), 1.0_ext, 1e-10_ext) << k;
    EXPECT_LE(static_cast<real6::Extended>(plot::DecadeMantissa(p)), 10.0_ext) << k;
  }
}

}  // namespace
