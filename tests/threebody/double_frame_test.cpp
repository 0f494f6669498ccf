// The turning frame in double (DoubleRelativeFrame, taken by ToRelativeFrame) against the extended
// evaluation alone (VOMBER_LANES=extended), every stored value bit for bit: random positions at
// every scale, body 3 on the perpendicular bisector of bodies 1 and 2 with xr1 = -r12 / 2 (the
// Lagrange example, whose xrel cancels to 0 in double where the extended quotient decides it),
// and the frames of the shipped examples' runs. A value the double leaves open is worked out alone;
// a cancelling xrel first from the exact rest of its quotient.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>

#include "double_step_fixture.h"
#include "real6/extended.h"
#include "threebody/batch.h"
#include "threebody/double_step.h"
#include "threebody/dynamics.h"

namespace threebody::test {
namespace {

using real6::Extended;

struct Frame {
  Real6 xrel, yrel, r12;
  bool operator==(const Frame& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// The frame of the positions by the double and by the extended evaluation; both kept equal.
struct Positions {
  Real6 x1, y1, x2, y2, x3, y3;

  Frame By(const char* lanes) const {
    EXPECT_TRUE(TakeLanesNamed(lanes));
    Frame f;
    ToRelativeFrame(x1, y1, x2, y2, x3, y3, f.xrel, f.yrel, f.r12);
    EXPECT_TRUE(TakeLanesNamed("auto"));
    return f;
  }
  void ExpectTheExtendedBits() const {
    const Frame extended = By("extended"), fast = By("auto");
    EXPECT_TRUE(fast == extended) << static_cast<double>(x1) << " " << static_cast<double>(y1)
                                  << " " << static_cast<double>(x2) << " "
                                  << static_cast<double>(y2) << " " << static_cast<double>(x3)
                                  << " " << static_cast<double>(y3);
  }
};

TEST(DoubleFrameTest, RandomPositionsAtEveryScaleBitForBit) {
  std::mt19937_64 random(20270104);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const Extended scales[] = {1, 1e-30_ext, 1e30_ext, 1e-3_ext};
  SetDefaults();
  for (const Extended scale : scales) {
    for (int n = 0; n < 4000; ++n) {
      const auto at = [&] { return Real6(unit(random) * scale); };
      Positions q{at(), at(), at(), at(), at(), at()};
      if (n % 4 == 1) q.y2 = q.y1;                    // bodies 1 and 2 level
      if (n % 4 == 2) q.x3 = Real6((q.x1 + q.x2) / 2.0_ext);  // body 3 above their middle
      params.xr1 = (n % 2 == 0) ? Real6(unit(random) * scale) : Real6(0.0_ext);
      q.ExpectTheExtendedBits();
      if (HasFailure()) return;
    }
  }
}

TEST(DoubleFrameTest, CancellingXrelIsDecidedByTheExactRest) {
  SetDefaults();
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.1, 2.0);
  const DoubleStepCounts before = DoubleStepCountsSoFar();
  for (int n = 0; n < 2000; ++n) {
    // Bodies 1 and 2 on the x axis, body 3 above their middle: dot / r12 = r12 / 2 in double.
    const Real6 half = unit(random);
    const Positions q{Real6(-half), 0.0_ext, half, 0.0_ext, 0.0_ext, Real6(unit(random))};
    params.xr1 = -half;
    q.ExpectTheExtendedBits();
    if (HasFailure()) return;
  }
  // Decided by the exact rest of the quotient, without the extended evaluation.
  EXPECT_GT(DoubleStepCountsSoFar().frameCancelled, before.frameCancelled + 1900);
}

// xr1 up to 2^20 40-bit places either side of -dot / r12 at every scale, so that xrel cancels to a
// few places of the quotient's or to a few thousand: the exact rest decides most, sums off a half
// and on one (exact or not), the rest left to the extended evaluation; every value bit for bit.
TEST(DoubleFrameTest, XrelCancellingToAFewPlacesBitForBit) {
  SetDefaults();
  std::mt19937_64 random(20270105);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> places(-64, 64), shift(0, 14);
  const DoubleStepCounts before = DoubleStepCountsSoFar();
  for (const Extended scale : {1.0_ext, 0x1p-40_ext, 0x1p+40_ext}) {
    for (int n = 0; n < 3000; ++n) {
      const auto at = [&] { return Real6(unit(random) * scale); };
      const Positions q{at(), at(), at(), at(), at(), at()};
      const Extended dot = Real6((q.x3 - q.x1) * (q.x2 - q.x1) + (q.y3 - q.y1) * (q.y2 - q.y1));
      const Real6 r12 = real6::Sqrt((q.x1 - q.x2) * (q.x1 - q.x2) + (q.y1 - q.y2) * (q.y1 - q.y2));
      const Real6 quotient = dot / static_cast<Extended>(r12);
      if (quotient == 0.0_ext) continue;
      // A 40-bit place of the quotient.
      const Extended place = std::ldexp(1.0, std::ilogb(quotient.AsDouble()) - 39);
      const Extended offset = places(random) * place * (1 << shift(random));
      params.xr1 = Real6(-static_cast<Extended>(quotient) + offset);
      q.ExpectTheExtendedBits();
      if (HasFailure()) return;
    }
  }
  const DoubleStepCounts after = DoubleStepCountsSoFar();
  EXPECT_GT(after.frameCancelled - before.frameCancelled, 4000);
  EXPECT_GT(after.frameRecomputed, before.frameRecomputed);
}

// The same cancellation with the rest of the quotient 883.5 - 2^-25.6 of its 64-bit last place,
// within the margin of a tie: left to the extended quotient.
TEST(DoubleFrameTest, CancellingXrelNearATieIsLeftToTheExtendedQuotient) {
  SetDefaults();
  const Real6 half = 0x1.819a322926p-2_ext;
  ASSERT_EQ(static_cast<Extended>(half), 0x1.819a322926p-2_ext);
  params.xr1 = -half;
  const DoubleStepCounts before = DoubleStepCountsSoFar();
  Positions{Real6(-half), 0.0_ext, half, 0.0_ext, 0.0_ext, 0x1.bd073f5124p+0_ext}
      .ExpectTheExtendedBits();
  const DoubleStepCounts after = DoubleStepCountsSoFar();
  EXPECT_EQ(after.frameCancelled, before.frameCancelled);
  EXPECT_GT(after.frameRecomputed, before.frameRecomputed);
}

TEST(DoubleFrameTest, ZeroDistanceIsTheExtendedEvaluations) {
  SetDefaults();
  params.xr1 = -0.5_ext;
  const Positions q{0.25_ext, 0.5_ext, 0.25_ext, 0.5_ext, 1.0_ext, 2.0_ext};
  q.ExpectTheExtendedBits();
}

// Positions whose one frame value has its double on a 40-bit half (or a unit beyond) while the
// extended value lies short of it, so that a bound of about one u M or less decides it wrongly
// (found by a search over random positions with near cancellations); the frame must leave the
// value to the extended evaluation. x1, y1, x2, y2, x3, y3, xr1.
struct NearTie {
  const char* name;
  const char* what;
  Extended q[7];
};

const NearTie kNearTies[] = {
    {"Distance", "r12 in 6 u r12: 0.99 u r12 fails",
     {-0x1.457685ec5cp-1_ext, -0x1.fedbe5bf88p-6_ext, 0x1.daa8d1248cp-1_ext, 0x1.d3affc7902p+1_ext,
      -0x1.7068e0f988p-7_ext, 0x1.b093dcc288p-4_ext, -0x1.83f572b732p-3_ext}},
    {"Dot", "dot in 7 u M: 1.03 u M fails",
     {-0x1.7d2264938ap-5_ext, -0x1.b9f9244fb6p+0_ext, -0x1.bd49a38e9p-1_ext, -0x1.c55b9f60fcp+2_ext,
      -0x1.2aff1f61cp+1_ext, 0x1.53116be616p-4_ext, -0x1.09a03867fap-4_ext}},
    {"Cross", "cross in 7 u M: 1.4 u M fails",
     {-0x1.9cfe61c9fp-5_ext, 0x1.4b1494035cp-4_ext, 0x1.a8236efd66p-1_ext, -0x1.7e0143ff84p-1_ext,
      0x1.32f1ee188p+1_ext, -0x1.6fd381fa7ep-5_ext, -0x1.ed11f4ff9ep-1_ext}},
    {"Xrel", "xr1 + dot / r12 in 5 u M: 0.99 u M fails",
     {0x1.fd73ae6834p-1_ext, 0x1.9b52146032p-4_ext, 0x1.fd73ae6898p-1_ext, -0x1.b62794c5b8p+2_ext,
      -0x1.70e529364ep-2_ext, -0x1.cceb099366p+0_ext, 0x1.0cc7d6c0cap+1_ext}},
};

void PrintTo(const NearTie& c, std::ostream* os) { *os << c.name; }

class DoubleFrameNearTieTest : public ::testing::TestWithParam<NearTie> {};

TEST_P(DoubleFrameNearTieTest, LeftToTheExtendedEvaluation) {
  const NearTie& c = GetParam();
  SCOPED_TRACE(c.what);
  SetDefaults();
  Real6 q[7];
  for (int i = 0; i < 7; ++i) {
    q[i] = c.q[i];
    ASSERT_EQ(static_cast<Extended>(q[i]), c.q[i]) << "not a stored value: " << i;
  }
  params.xr1 = q[6];
  const DoubleStepCounts before = DoubleStepCountsSoFar();
  Positions{q[0], q[1], q[2], q[3], q[4], q[5]}.ExpectTheExtendedBits();
  EXPECT_GT(DoubleStepCountsSoFar().frameRecomputed, before.frameRecomputed);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleFrameNearTieTest, ::testing::ValuesIn(kNearTies),
                         [](const auto& info) { return std::string(info.param.name); });

// The frames of the shipped examples that turn with bodies 1 and 2, step by step.
TEST(DoubleFrameTest, ShippedRunsFramesBitForBit) {
  for (const char* file : {"vb3data/lagrange.vb3", "vb3data/trekant.vb3"}) {
    SCOPED_TRACE(file);
    SetDefaults();
    std::string why;
    ASSERT_TRUE(LoadStartFile(file, /*batch=*/true, why)) << why;
    StartRun();
    for (int n = 0; n < 3000; ++n) {
      const StopData& s = params.stopdata;
      Positions{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}.ExpectTheExtendedBits();
      if (HasFailure()) return;
      if (AdvanceStepOrKeep() != StepFault::None) break;
    }
  }
}

}  // namespace
}  // namespace threebody::test
