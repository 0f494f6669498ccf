// Start data whose first step meets one value of the double evaluation a unit or two of its last
// place beyond a 40-bit half (or on it) while the exact value lies short of it, with a rounding
// error so large that a smaller bound than the step's lets the double decide it, and wrongly.
// (Found by a search over systems built for large errors: a difference of a tiny and a large
// coordinate, a fast body passing close by another.) The step must leave each such value to its
// slow path and give the extended step's bits.
//
// The double and the half lie on the grid of the double's last place: with the double j units
// beyond the half, a wrong decision needs an error above j units and a bound of at most j + 1/2.
// For the values of three roundings that rules out half the step's constant (3 u M: j = 0 or 1
// would need M below the double's power of two, j = 2 an error above 2 units), and the cases take
// a constant just below. So it does for the velocity increment, whose division errs by a third of
// a unit; there j = 1 takes both sums rounding at their extremes, and the case has the double on
// the half itself (j = 0), which any bound under half a unit decides.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "double_step_fixture.h"
#include "real6/extended.h"

namespace threebody::test {
namespace {

using real6::Extended;

struct Case {
  const char* name;
  const char* what;  // the value, and a bound that decides it wrongly
  // x1, y1, x2, y2, x3, y3, vx1, vy1, vx2, vy2, vx3, vy3, m1, m2, m3, dt; no softening.
  std::array<Extended, 16> start;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"SquaredDistance", "S12 = (x1 - x2)^2 + y1^2 = 1.2, x2 tiny, in 7 u S: 3.5 u S fails",
     {0x1.005025d2e8p+0_ext, 0x1.9aa6cba25ap-2_ext, -0x1.f4fdf87884p-14_ext, 0,
      0x1.9463352a46p+5_ext, 0x1.67e5fa18f4p+5_ext, 0, 0, 0, 0, 0, 0, 0x1.ccd677ca62p+0_ext,
      0x1.ae602a48f2p-1_ext, 0x1.e08e0092bap+0_ext, 0x1.5eb2878376p-11_ext}},
    {"Pull", "a pull of 70 on body 1, in 8 u (|t1| + |t2|): 4 u (|t1| + |t2|) fails",
     {0x1.029a40ce34p+0_ext, -0x1.aab1b01e64p-6_ext, -0x1.67903701aep-29_ext, 0,
      0x1.51a40ee27p+4_ext, 0x1.5a2a22b2bp+5_ext, 0, 0, 0, 0, 0, 0, 0x1.cca3f56876p+0_ext,
      0x1.43174cccb2p+0_ext, 0x1.e19840025ap+0_ext, 0x1.251bfcda9ap-11_ext}},
    {"StagePosition", "body 1's stage position q + v dt2 + K1 dt8 near 1, in 6 u M: 2.98 u M fails",
     {-0x1.4c9256600cp-20_ext, 0x1.32bd6e3c5ap-23_ext, 0x1.b43952673cp+0_ext,
      0x1.22c485a4c8p+0_ext, -0x1.fbc6ce939ap+0_ext, 0x1.a61f4b8decp+0_ext,
      -0x1.395aaa83f8p+10_ext, 0x1.2c3e7fe58ep+10_ext, 0, 0, 0, 0, 0x1.0cb8e9ed5p-1_ext,
      0x1.310af8b124p-2_ext, 0x1.f2a49ed522p+0_ext, 0x1.b4b7af0638p-10_ext}},
    {"Increment", "body 3's v dt + (K1 + K2 2) dt6 as body 1 flies by, in 6 u M: 2.9 u M fails",
     {-0x1.dbd39d871ep+0_ext, 0x1.37c864b49ep-5_ext, 0x1.084105e16cp+6_ext, 0x1.c7e3bf8e88p+5_ext,
      0x1.f8ceb97e7p-29_ext, -0x1.2933b3e8aep-30_ext, 0x1.8164cc1e7ep+11_ext, 0, 0, 0,
      0x1.75580b5176p-12_ext, -0x1.64dcd5a90cp-27_ext, 0x1.371ad92fccp+0_ext, 0, 0,
      0x1.3c32b8570cp-10_ext}},
    {"VelocityIncrement",
     "body 3's (K1 + K2 4 + K3) / 6 as body 1 flies by, in 6 u M / 6: 0.98 u M / 6 fails",
     {-0x1.e4e68f269ap+0_ext, -0x1.e93607701p-4_ext, 0x1.e86624bc8p+5_ext, 0x1.d4ff7794fcp+5_ext,
      -0x1.9c21351654p-23_ext, 0x1.4be4e7d916p-18_ext, 0x1.956aa3e074p+12_ext, 0, 0, 0,
      -0x1.b161cf4f28p-16_ext, -0x1.b19dc44f2cp-13_ext, 0x1.e405ec323ep-1_ext, 0, 0,
      0x1.320bfaaa5ep-11_ext}},
};

class DoubleStepNearTiesTest : public ::testing::TestWithParam<Case> {};

TEST_P(DoubleStepNearTiesTest, DecidedAsTheExtendedStep) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.what);
  for (const char* lanes : kLanes) {
    SCOPED_TRACE(lanes);
    const InLanes in(lanes);
    SetDefaults();
    ThreeBodyParameters& p = params;
    Real6* const fields[] = {&p.x1,  &p.y1,  &p.x2,  &p.y2,  &p.x3,  &p.y3, &p.vx1, &p.vy1,
                             &p.vx2, &p.vy2, &p.vx3, &p.vy3, &p.m1,  &p.m2, &p.m3,  &p.dt};
    for (int i = 0; i < 16; ++i) {
      *fields[i] = c.start[i];
      ASSERT_EQ(static_cast<Extended>(*fields[i]), c.start[i]) << "not a stored value: " << i;
    }
    p.rmin1 = p.rmin2 = p.rmin3 = 0.0_ext;
    StartRun();
    const DoubleStepCounts before = DoubleStepCountsSoFar();
    EXPECT_EQ(CompareSteps(1).done, 1);
    // The near tie left the double's fast path: for the double-double stage or the extended
    // evaluation.
    const DoubleStepCounts after = DoubleStepCountsSoFar();
    EXPECT_GT(after.recomputed + after.decidedInPairs, before.recomputed + before.decidedInPairs);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleStepNearTiesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace threebody::test
