// The set-up view's numbers: the decimals that make one pixel count, the shown decimal within the
// 12 characters of a typed input, a drag stored as the shown digits typed, and the arrow scale.
#include "screens/setup_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/numbers.h"
#include "real6/extended.h"

namespace screens {
namespace {

TEST(SetupValues, DecimalsStepBelowATenthOfAPixel) {
  const struct {
    double perPixel;
    int decimals;
  } cases[] = {
      {40.0 / 511, 3}, {3.0 / 511, 4}, {0.1, 3}, {0.099, 3}, {1.0, 2}, {25.0, 0}, {1e6, 0}, {1e-20, 12}, {0.0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DragDecimals(c.perPixel), c.decimals) << c.perPixel;
    if (c.perPixel > 1e-11 && c.perPixel < 10) {
      EXPECT_LT(std::pow(10.0, -c.decimals), c.perPixel / 10 * 1.0000001) << c.perPixel;
    }
  }
}

TEST(SetupValues, ShownDecimalKeepsToTwelveCharacters) {
  const struct {
    real6::Extended value;
    int decimals;
    const char* shown;
  } cases[] = {
      {1.0_ext, 3, "1.000"},
      {-0.0004_ext, 3, "-0.000"},
      {-12345.678901_ext, 6, "-12345.67890"},  // 13 characters at 6 decimals: one dropped
      {123456789012.0_ext, 2, "123456789012"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownDecimal(c.value, c.decimals).view(), c.shown) << c.shown;
}

// A drag stores what the shown text reads as typed; no movement keeps the bits, as does a value
// beyond what a Real6 holds.
TEST(SetupValues, DraggedIsTheShownDecimalTyped) {
  const real6::Real6 start = 2.718281828459_ext;
  EXPECT_TRUE(SameBits(Dragged(start, 0.0, 0.078_ext, 3), start));
  const struct {
    double pixels;
    real6::Extended perPixel;
    int decimals;
    const char* typed;
  } cases[] = {
      {1, 0.078_ext, 3, "2.796"}, {-2.5, 0.078_ext, 3, "2.523"}, {1, 1e-5_ext, 7, "2.7182918"}, {3, 1.0_ext, 0, "6"},
  };
  for (const auto& c : cases) {
    const real6::Real6 got = Dragged(start, c.pixels, c.perPixel, c.decimals);
    EXPECT_TRUE(SameBits(got, real6::Real6(console::ParseTypedReal(c.typed).value))) << c.typed;
  }
  const real6::Real6 huge = 1e38_ext;
  EXPECT_TRUE(SameBits(Dragged(huge, 1, 1e38_ext, 0), huge));
}

TEST(SetupValues, ArrowScaleIsOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double range, fastest, years;
  } cases[] = {
      {40, 6.283185307, 0.5}, {3, 9.6067465, 0.02}, {40, 0, 0.1}, {1, 100, 0.001}, {1000, 1, 100},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ArrowYears(c.range, c.fastest), c.years) << c.range << " " << c.fastest;
}

}  // namespace
}  // namespace screens
