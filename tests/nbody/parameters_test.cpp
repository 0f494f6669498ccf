// The defaults of the vombern parameter set: the values the screens and files start from.
#include "nbody/parameters.h"

#include <gtest/gtest.h>

#include "console/numbers.h"
#include "real6/extended.h"

namespace nbody {
namespace {

// Formats at width 23 with -1 decimals, which gives the exponent form the checks below spell out,
// leading blank included. The text is copied into a string at once, so it doesn't depend on the
// temporary that FormatReal returns.
std::string F23(Real6 v) { return std::string(console::FormatReal(v, 23, -1).view()); }

// N and dataside start off their defaults, so a SetDefaults that skipped them would fail here. The
// speeds are those of circular orbits about the unit mass of body 1, the square root of G over the
// distance: at x = 20 that is sqrt(39.478 / 20) = 1.405.
TEST(SetDefaults, FillsEveryFieldOfTheSet) {
  params.N = 3;
  params.dataside = 2;
  params.state[84] = 5.0_ext;
  SetDefaults();
  const NBodyParameters& p = params;
  EXPECT_EQ(p.N, 14);
  EXPECT_TRUE(SameBits(p.G, Real6(39.47841760435743_ext)));
  EXPECT_EQ(F23(p.vy[2]), " 6.28318530717661E+0000");
  EXPECT_EQ(F23(p.vy[3]), " 4.44288293815771E+0000");
  EXPECT_EQ(std::string(console::FormatReal(p.vy[21], 10, 3).view()), "     1.405");
  EXPECT_EQ(p.vy[1], 0.0_ext);
  EXPECT_EQ(p.x[1], 0.0_ext);
  EXPECT_EQ(p.x[21], 20.0_ext);
  EXPECT_EQ(p.m[1], 1.0_ext);
  EXPECT_EQ(p.m[21], 0.0_ext);
  EXPECT_TRUE(SameBits(p.rmin[21], Real6(0.05_ext)));
  EXPECT_EQ(p.ymin, -15.0_ext);
  EXPECT_TRUE(SameBits(p.dt, Real6(0.01_ext)));
  EXPECT_EQ(p.info.view(), "Basisdata" + std::string(56, ' '));
  EXPECT_EQ(p.bibliotek.view(), "vbndata");
  EXPECT_EQ(p.bibliotekPrefix.view(), "vbndata\\");
  EXPECT_EQ(p.filnavn.view(), "vbn.000");
  EXPECT_EQ(p.dataside, 0);
  EXPECT_EQ(p.liststate, 1);
  EXPECT_EQ(p.talfelt, 10);
  EXPECT_EQ(p.taldec, 3);
  EXPECT_EQ(p.xrafmin, -10.0_ext);
  EXPECT_EQ(p.vrafmax, 2.0_ext);
  EXPECT_EQ(p.mrafmax, 1.0_ext);
  // Four state entries per body, so 56 = 4 * 14 is the last one of body N.
  EXPECT_EQ(p.state[56], 0.0_ext);
  EXPECT_EQ(p.t, 0.0_ext);
}

// The directory is cut to 65 characters, so the prefix must hold 66 or the separator would be
// lost.
TEST(Parameters, PrefixHoldsALongDirectoryAndItsSeparator) {
  params.bibliotek = std::string(80, 'd');
  params.bibliotekPrefix = params.bibliotek.view();
  params.bibliotekPrefix += '\\';
  EXPECT_EQ(params.bibliotek.size(), 65u);
  EXPECT_EQ(params.bibliotekPrefix.view(), std::string(65, 'd') + "\\");
}

}  // namespace
}  // namespace nbody
