// The random generation screen of vombern against the scripted host: the screen cell by cell,
// the ranges and their prompts, what a generation changes and what it leaves alone.
#include "nbody/random_bodies.h"

#include <string>

#include "nbody/data_files.h"
#include "screen_fixture.h"
#include "real6/extended.h"

namespace nbody::test {
namespace {

// The tests read the default set: 14 bodies, positions within -10 to 10, speeds within -2 to 2,
// masses from 0 to 1.
class RandomTest : public ScreenTest {
 protected:
  // Runs the menu until it asks for a key the script no longer has, so the screen can be examined
  // as it stands at that wait. Parameters carry over from one call to the next within a test.
  void Play(std::string_view keys) {
    host.Type(keys);
    RunUntilScriptEnds([] { RandomMenu(); });
  }
};

TEST_F(RandomTest, ScreenCellByCell) {
  Play("");
  EXPECT_EQ(Row(1), Expected({{26, "*** Rafling med N Vomber ***"}}));
  EXPECT_EQ(Row(3), Expected({{2, "xrafmin  =    -10.000"}, {42, "mrafmin  =      0.000"}}));
  EXPECT_EQ(Row(4), Expected({{2, "xrafmax  =     10.000"}, {42, "mrafmax  =      1.000"}}));
  EXPECT_EQ(Row(6), Expected({{2, "vrafmin  =     -2.000"}}));
  EXPECT_EQ(Row(7), Expected({{2, "vrafmax  =      2.000"}}));
  for (int row : {2, 5, 8, 12, 18, 19, 25}) EXPECT_EQ(Row(row), Blank()) << row;
  EXPECT_EQ(Row(20), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Nye data for xrafmin,xrafmax"}, {42, "<3>     Nye data for mrafmin,mrafmax"}}));
  // The hex escape ends at the r, which is no hex digit; a letter from a to f there would be read
  // as part of it.
  EXPECT_EQ(Row(22), Expected({{2, "<2>     Nye data for vrafmin,vrafmax"}, {42, "<4>     Udf\x9Br rafling"}}));
  EXPECT_EQ(Row(23), Expected({{57, "(gamle data slettes!)"}}));
  EXPECT_EQ(Row(24), Expected({{50, "< >...?"}}));
  // The seven characters of the prompt fill columns 50 to 56, so the cursor waits at 57.
  EXPECT_EQ(console::Screen().cursorColumn, 57);
  EXPECT_EQ(console::Screen().cursorRow, 24);
}

TEST_F(RandomTest, RangePromptsAndEmptyEntryKeepsTheBound) {
  Play("1");
  EXPECT_EQ(Row(19), Expected({{23, "*** Data for xrafmin,xrafmax ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "xrafmin = "}}));
  EXPECT_EQ(Row(24), Expected({{27, "(ENTER uden input = skip input)"}}));
  // The first 1 chooses the menu entry; -1 is then the entry for the minimum.
  Play("1-1\r");
  EXPECT_EQ(Row(23), Expected({{15, "xrafmax = "}}));
  Play("1-1\r\r");
  EXPECT_EQ(params.xrafmin, -1.0_ext);
  EXPECT_EQ(params.xrafmax, 10.0_ext);
  EXPECT_EQ(Row(3), Expected({{2, "xrafmin  =     -1.000"}, {42, "mrafmin  =      0.000"}}));
  Play("2");
  EXPECT_EQ(Row(19), Expected({{23, "*** Data for vrafmin,vrafmax ***"}}));
  // The empty entry keeps the minimum of 0, and a maximum below it is accepted as typed: the
  // prompts don't demand ordered bounds.
  Play("3\r-0.5\r");
  EXPECT_EQ(params.mrafmin, 0.0_ext);
  EXPECT_EQ(params.mrafmax, -0.5_ext);
}

// The generated fields are copied into the earlier set one by one; the two must then format to the
// same data file, so a change to another saved field shows up as a difference.
TEST_F(RandomTest, GenerationChangesOnlyTheStartDataOfBodiesOneToN) {
  NBodyParameters before = params;
  Play("4");
  EXPECT_EQ(Row(12), Expected({{42, "Rafling udf\x9Brt"}}));
  EXPECT_EQ(params.raflet, 1);
  for (int i = 1; i <= 14; ++i) {
    for (real6::Extended v : {static_cast<real6::Extended>(params.x[i]), static_cast<real6::Extended>(params.y[i])}) {
      // The minimum can be drawn, the maximum can't.
      EXPECT_GE(v, -10.0_ext);
      EXPECT_LT(v, 10.0_ext);
    }
    for (real6::Extended v : {static_cast<real6::Extended>(params.vx[i]), static_cast<real6::Extended>(params.vy[i])}) {
      EXPECT_GE(v, -2.0_ext);
      EXPECT_LT(v, 2.0_ext);
    }
    EXPECT_GE(params.m[i], 0.0_ext);
    EXPECT_LT(params.m[i], 1.0_ext);
    EXPECT_NE(params.x[i], params.y[i]);
    before.x[i] = params.x[i];
    before.y[i] = params.y[i];
    before.vx[i] = params.vx[i];
    before.vy[i] = params.vy[i];
    before.m[i] = params.m[i];
  }
  EXPECT_EQ(FormatDataFile(params), FormatDataFile(before));  // rmin and every other field
  // Bodies above N are compared bit by bit, without relying on the file text to cover them.
  for (int i = 15; i <= MaxN; ++i) {
    EXPECT_TRUE(SameBits(params.x[i], before.x[i]));
    EXPECT_TRUE(SameBits(params.vy[i], before.vy[i]));
    EXPECT_TRUE(SameBits(params.m[i], before.m[i]));
  }
  EXPECT_EQ(params.t, 0.0_ext);
}

// Single values may coincide between two generations; only all 14 being equal fails.
TEST_F(RandomTest, EveryGenerationIsSeededAnew) {
  GenerateBodies();
  const NBodyParameters first = params;
  GenerateBodies();
  int same = 0;
  for (int i = 1; i <= 14; ++i) same += SameBits(first.x[i], params.x[i]) ? 1 : 0;
  EXPECT_LT(same, 14);
}

// With no width between the bounds, each draw must add exactly nothing. The comparison is with the
// stored bound, since -0.1 has no exact binary form and the literal could differ from it.
TEST_F(RandomTest, EqualBoundsGiveExactlyThatValue) {
  params.xrafmin = params.xrafmax = 3.25_ext;
  params.vrafmin = params.vrafmax = -0.1_ext;
  params.mrafmin = params.mrafmax = 0.0_ext;
  GenerateBodies();
  for (int i = 1; i <= 14; ++i) {
    EXPECT_TRUE(SameBits(params.x[i], params.xrafmin));
    EXPECT_TRUE(SameBits(params.y[i], params.xrafmin));
    EXPECT_TRUE(SameBits(params.vx[i], params.vrafmin));
    EXPECT_EQ(params.m[i], 0.0_ext);
  }
}

// A negative width turns the half-open range round: the minimum can still be drawn and the maximum
// can't. From 5 to -5, a fraction of 0.25 gives 5 - 10 * 0.25 = 2.5.
TEST_F(RandomTest, ReversedAndNegativeRangesDrawDownFromTheMinimum) {
  params.xrafmin = 5.0_ext;
  params.xrafmax = -5.0_ext;
  params.mrafmin = -1.0_ext;
  params.mrafmax = -2.0_ext;
  GenerateBodies();
  for (int i = 1; i <= 14; ++i) {
    EXPECT_LE(params.x[i], 5.0_ext);
    EXPECT_GT(params.x[i], -5.0_ext);
    EXPECT_LE(params.m[i], -1.0_ext);
    EXPECT_GT(params.m[i], -2.0_ext);
  }
}

// The width, 3e38, is beyond the largest six-byte real, about 1.7e38, though both bounds fit. The
// difference therefore can't pass through a Real6 on its way to the result. Here the maximum
// itself is allowed too.
TEST_F(RandomTest, BoundsFarApartStillGiveUsableValuesBetweenThem) {
  params.xrafmin = -1.5e38_ext;
  params.xrafmax = 1.5e38_ext;
  GenerateBodies();
  for (int i = 1; i <= 14; ++i) {
    EXPECT_TRUE(real6::Usable(params.x[i]));
    EXPECT_GE(params.x[i], -1.5e38_ext);
    EXPECT_LE(params.x[i], 1.5e38_ext);
  }
}

// The ENTER after the 4 leaves the menu by its own way out, with the generation done; opening it
// again must clear both the flag and the message.
TEST_F(RandomTest, ReopeningHidesTheDoneMessage) {
  host.Type("4\r");
  RunToReturn([] { RandomMenu(); });
  Play("");
  EXPECT_EQ(params.raflet, 0);
  EXPECT_EQ(Row(12), Blank());
}

}  // namespace
}  // namespace nbody::test
