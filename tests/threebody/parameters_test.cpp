// The defaults of vomber3: every value as the formulas give it from the stored earlier values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/numbers.h"
#include "threebody/parameters.h"
#include "real6/extended.h"

namespace threebody::test {
namespace {

// Checks the global params after one call of SetDefaults, recomputing derived values from the
// stored ones they depend on. Values that must match to the last bit go through SameBits, while
// Sci gives a scientific text whose leading digits can be compared. That text starts with a space
// or a minus, so dropping its first character leaves the bare number.
std::string Sci(Real6 v) { return std::string(console::FormatReal(v, 23, -1).view()); }

TEST(ParametersTest, DefaultsAsTheFormulasGiveThem) {
  SetDefaults();
  const ThreeBodyParameters& p = params;
  EXPECT_EQ(Sci(p.G).substr(0, 14), " 3.94784176043");
  // G is four times pi squared, about 39.478, worked out in extended precision and rounded once to
  // Real6.
  EXPECT_TRUE(SameBits(p.G, Real6(4.0_ext * 3.141592653589793238462643383279502884_ext * 3.141592653589793238462643383279502884_ext)));
  EXPECT_EQ(Sci(p.vy1).substr(0, 10), " 4.4428829");
  EXPECT_EQ(Sci(p.vy2), "-" + Sci(p.vy1).substr(1));
  EXPECT_EQ(Sci(p.vy3).substr(0, 10), "-9.6067465");
  // The computed velocities from the stored values, in extended precision.
  const Real6 v = real6::Sqrt((p.G / 2.0_ext) / (static_cast<real6::Extended>(p.x2) - p.x1));
  EXPECT_TRUE(SameBits(p.vy1, v));
  // Body 3 is 0.2 from body 1: the root of 39.478 / 0.2 is about 14.050, and -14.050 + 4.443 gives
  // -9.607.
  EXPECT_TRUE(SameBits(p.vy3, Real6(-real6::Sqrt(p.G * 1.0_ext / (p.x1 - static_cast<real6::Extended>(p.x3))) + p.vy1)));
  EXPECT_TRUE(SameBits(p.x3, Real6(-0.7_ext)));
  EXPECT_EQ(p.vx1 + p.vx2 + p.vx3 + p.y1 + p.y2 + p.y3 + p.m3, 0.0_ext);
  EXPECT_EQ(p.m1, 1.0_ext);
  // Half the window's height below zero: a width of 3 times 0.75, divided by 2.
  EXPECT_EQ(p.ymin, -1.125_ext);
  EXPECT_EQ(p.xr1, -0.5_ext);
  EXPECT_EQ(p.fyx, 0.75_ext);
  EXPECT_TRUE(SameBits(p.dt, Real6(0.001_ext)));
  // Taken from the stored dt, so the rounding of 0.001 carries into the product.
  EXPECT_TRUE(SameBits(p.rmin1, Real6(p.dt * 50.0_ext)));
  EXPECT_TRUE(SameBits(p.rmin2, p.rmin1));
  EXPECT_TRUE(SameBits(p.rmin3, Real6(p.dt * 10.0_ext)));
  EXPECT_EQ(p.tstop, 1000.0_ext);
  // As int the small fields print as numbers, not characters, when the comparison fails.
  EXPECT_EQ((std::array<int, 5>{p.fmrk1, p.fmrk2, p.fmrk3, p.fksrel, p.fgraf}),
            (std::array<int, 5>{1, 1, 0, 0, 1}));
  EXPECT_EQ((std::array<int, 7>{p.talfelt, p.taldec, p.sinke, p.col1, p.col2, p.col3, p.liststate}),
            (std::array<int, 7>{10, 3, 20, 10, 11, 12, 1}));
  EXPECT_EQ(p.info.view(), "Basisdata" + std::string(56, ' '));
  EXPECT_EQ(p.bibliotek.view(), "vb3data");
  EXPECT_EQ(p.bibliotekPrefix.view(), "vb3data\\");
  EXPECT_EQ(p.filnavn.view(), "vb3.000");
  EXPECT_EQ(p.stopdata.t + p.stopdata.x1 + p.stopdata.vy3, 0.0_ext);
}

}  // namespace
}  // namespace threebody::test
