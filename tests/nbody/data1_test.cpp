// Data 1 of vombern against the scripted host: the screen cell by cell, the pages of seven
// bodies, the body loops and their refusals, stop data as start data.
#include "nbody/data_screens.h"

#include <string>

#include "console/numbers.h"
#include "screen_fixture.h"
#include "real6/extended.h"

namespace nbody::test {
namespace {

class Data1Test : public ScreenTest {};

// F gives ten places with three decimals and K two places, so 0.05 becomes "     0.050" and 3
// becomes " 3". Expectations built from them share the console's own formatter; the rows written
// out in full in the tests below pin the format itself.
std::string F(real6::Extended v) { return std::string(console::FormatReal(v, 10, 3).view()); }
std::string K(int k) { return std::string(console::FormatInteger(k, 2).view()); }

// The rows that Data 1 shows for body k at line i of a page of r bodies.
void ExpectBodyRows(int k, int i, int r) {
  const NBodyParameters& p = params;
  EXPECT_EQ(Row(i + 2), Expected({{2, "(x,y)   (" + K(k) + ") = (" + F(p.x[k]) + "," + F(p.y[k]) + ")"},
                                  {50, "m   (" + K(k) + ") = " + F(p.m[k])}}))
      << "body " << k;
  EXPECT_EQ(Row(r + 3 + i),
            Expected({{2, "(vx,vy) (" + K(k) + ") = (" + F(p.vx[k]) + "," + F(p.vy[k]) + ")"},
                      {50, "rmin(" + K(k) + ") = " + F(p.rmin[k])}}))
      << "body " << k;
}

TEST_F(Data1Test, DefaultPageCellByCell) {
  // No keys are typed, so the screen is looked at as the menu first draws it, waiting for a
  // choice.
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(Row(1), Expected({{26, "*** Data 1 for N Vomber ***"}}));
  EXPECT_EQ(Row(2), Blank());
  EXPECT_EQ(Row(3), Expected({{2, "(x,y)   ( 1) = (     0.000,     0.000)"}, {50, "m   ( 1) =      1.000"}}));
  EXPECT_EQ(Row(4), Expected({{2, "(x,y)   ( 2) = (     1.000,     0.000)"}, {50, "m   ( 2) =      0.000"}}));
  EXPECT_EQ(Row(9), Expected({{2, "(x,y)   ( 7) = (     6.000,     0.000)"}, {50, "m   ( 7) =      0.000"}}));
  EXPECT_EQ(Row(10), Blank());
  EXPECT_EQ(Row(11), Expected({{2, "(vx,vy) ( 1) = (     0.000,     0.000)"}, {50, "rmin( 1) =      0.050"}}));
  EXPECT_EQ(Row(12), Expected({{2, "(vx,vy) ( 2) = (     0.000,     6.283)"}, {50, "rmin( 2) =      0.050"}}));
  EXPECT_EQ(Row(13), Expected({{2, "(vx,vy) ( 3) = (     0.000,     4.443)"}, {50, "rmin( 3) =      0.050"}}));
  for (int i = 1; i <= 7; ++i) ExpectBodyRows(i, i, 7);
  for (int row = 18; row <= 18; ++row) EXPECT_EQ(Row(row), Blank());
  EXPECT_EQ(Row(19), Blank());
  EXPECT_EQ(Row(20), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Nye startdata for x,y"}, {42, "<3>     Nye data for m"}}));
  EXPECT_EQ(Row(22), Expected({{2, "<2>     Nye startdata for vx,vy"}, {42, "<4>     Nye data for rmin"}}));
  EXPECT_EQ(Row(23), Blank());
  EXPECT_EQ(Row(24), Expected({{2, "<5>     Nye startdata = stopdata"}, {42, "<6>     Data for flere vomber"}}));
  EXPECT_EQ(Row(25), Expected({{50, "< >...?"}}));
  // The prompt begins in column 50 and is seven characters long, so the cursor waits just after
  // it, at 57.
  EXPECT_EQ(console::Screen().cursorColumn, 57);
  EXPECT_EQ(console::Screen().cursorRow, 25);
  // Arguments are column, then row. The background changes between rows 18 and 19, where the body
  // page ends and the menu begins.
  EXPECT_EQ(Bg(1, 1), 1);
  EXPECT_EQ(Bg(80, 18), 1);
  EXPECT_EQ(Bg(1, 19), 2);
  EXPECT_EQ(Fg(2, 20), 14);
}

TEST_F(Data1Test, FourteenBodiesPageAndWrapAround) {
  host.Type("6");
  RunUntilScriptEnds([] { Data1Menu(); });
  for (int i = 1; i <= 7; ++i) ExpectBodyRows(7 + i, i, 7);
  EXPECT_EQ(Row(3), Expected({{2, "(x,y)   ( 8) = (     7.000,     0.000)"}, {50, "m   ( 8) =      0.000"}}));
  // The page number lives in params and outlasts the first call, so this 6 goes on from the second
  // page. Fourteen bodies fill exactly two pages, and the next one is the first again, not an
  // empty third.
  host.Type("6");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(params.dataside, 0);
  ExpectBodyRows(1, 1, 7);
}

TEST_F(Data1Test, FifteenBodiesLastPageHoldsOneBody) {
  params.N = 15;
  // Two steps forward reach page 2, counted from 0, whose first body is 2 * 7 + 1 = 15.
  host.Type("66");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(params.dataside, 2);
  EXPECT_EQ(Row(3), Expected({{2, "(x,y)   (15) = (    14.000,     0.000)"}, {50, "m   (15) =      0.000"}}));
  EXPECT_EQ(Row(4), Blank());
  ExpectBodyRows(15, 1, 1);
  // The lone body uses rows 3 and 5; everything from 6 down must be cleared of the full page drawn
  // before it.
  for (int row = 6; row <= 18; ++row) EXPECT_EQ(Row(row), Blank()) << row;
  host.Type("6");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(params.dataside, 0);
}

TEST_F(Data1Test, SevenBodiesHideTheSixAndStayOnTheFirstPage) {
  params.N = 7;
  // The key is pressed although the menu does not offer it, to show that it is ignored and not
  // merely hidden.
  host.Type("6");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(params.dataside, 0);
  EXPECT_EQ(Row(24), Expected({{2, "<5>     Nye startdata = stopdata"}}));
  for (int i = 1; i <= 7; ++i) ExpectBodyRows(i, i, 7);
}

TEST_F(Data1Test, BodyLoopEditsBothCoordinatesUnderTheirLabels) {
  // Each look at the screen replays the keys from the menu on.
  host.Type("13\r");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Startdata for x,y ***"}}));
  EXPECT_EQ(Row(21), Expected({{15, "Vombe nummer (ENTER = exit)...3"}}));
  EXPECT_EQ(Row(23), Expected({{15, "x( 3) = "}}));
  EXPECT_EQ(Row(24), Expected({{27, "(ENTER uden input = skip input)"}}));
  host.Type("13\r2.5\r");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(Row(23), Expected({{15, "y( 3) = "}}));
  // With both values given, the loop asks for another body number instead of going back to the
  // menu, and the table above already shows the new values.
  host.Type("13\r2.5\r-1\r");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(params.x[3], 2.5_ext);
  EXPECT_EQ(params.y[3], -1.0_ext);
  EXPECT_EQ(Row(5), Expected({{2, "(x,y)   ( 3) = (     2.500,    -1.000)"}, {50, "m   ( 3) =      0.000"}}));
  EXPECT_EQ(Row(21), Expected({{15, "Vombe nummer (ENTER = exit)..."}}));
  EXPECT_EQ(Row(23), Blank());
  // This call starts at the menu again, so the one Enter is its choice to go back.
  host.Type("\r");
  RunToReturn([] { Data1Menu(); });
}

TEST_F(Data1Test, TwoDigitBodyLabelAndTheMassLoopTouchOnlyMasses) {
  host.Type("212\r");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(Row(23), Expected({{15, "vx(12) = "}}));
  // Traced: 2 opens the velocity loop, 12 names the body, two empty Enters skip vx and vy, and a
  // third leaves the loop. Then 3 opens the mass loop, body 2 gets 0.5, and the last two Enters
  // leave the loop and the menu.
  host.Type("212\r\r\r\r32\r0.5\r\r\r");
  RunToReturn([] { Data1Menu(); });
  EXPECT_EQ(params.m[2], 0.5_ext);
  EXPECT_EQ(params.x[2], 1.0_ext);
  // An empty entry keeps the old value.
  EXPECT_EQ(params.vx[12], 0.0_ext);
}

class BodyNumberRefusal : public Data1Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(BodyNumberRefusal, AsksAgainWithoutEditing) {
  host.Type("1");
  host.Type(GetParam());
  host.Enter();
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Startdata for x,y ***"}}));
  EXPECT_EQ(Row(21), Expected({{15, "Vombe nummer (ENTER = exit)..."}}));
  // A blank row 23 shows that no x( ) prompt was opened for the refused number.
  EXPECT_EQ(Row(23), Blank());
}

// With the default 14 bodies, 0 and 15 lie just outside the valid range. 257 would pass as body 1
// if it were cut to eight bits (257 - 256), and the last three are not plain whole numbers.
INSTANTIATE_TEST_SUITE_P(Numbers, BodyNumberRefusal,
                         ::testing::Values("0", "-1", "15", "21", "257", "x", "2.0", "3 "));

TEST_F(Data1Test, StopDataBeforeAnyRunZeroesPositionsAndVelocities) {
  // The run state is still all zeros here, and the 5 copies it over the start data.
  host.Type("5");
  RunUntilScriptEnds([] { Data1Menu(); });
  for (int k = 1; k <= 14; ++k) {
    EXPECT_EQ(params.x[k], 0.0_ext);
    EXPECT_EQ(params.vy[k], 0.0_ext);
  }
  // Masses and rmin are no part of the stop data, so they stay as they were.
  EXPECT_EQ(params.m[1], 1.0_ext);
  // 0.05 has no exact binary form, so the expected value is first rounded to Real6 and the bits
  // are compared.
  EXPECT_TRUE(SameBits(params.rmin[5], Real6(0.05_ext)));
  // Body 15 lies beyond N = 14 and is not touched.
  EXPECT_EQ(params.x[15], 14.0_ext);
  EXPECT_EQ(params.tstart, 0.0_ext);
  EXPECT_EQ(Row(4), Expected({{2, "(x,y)   ( 2) = (     0.000,     0.000)"}, {50, "m   ( 2) =      0.000"}}));
}

TEST_F(Data1Test, StopDataAfterARunBecomeTheStartData) {
  params.N = 2;
  params.t = 7.25_ext;
  // The state holds x, y, vx, vy for each body in turn, counted from 1, so body 2 begins at index
  // 5 and its vy is state[8] = 2. Quarters are exact in binary, which allows the plain equality
  // checks.
  for (int i = 1; i <= 8; ++i) params.state[i] = static_cast<real6::Extended>(i) / 4.0_ext;
  host.Type("5");
  RunUntilScriptEnds([] { Data1Menu(); });
  EXPECT_EQ(params.tstart, 7.25_ext);
  EXPECT_EQ(params.x[1], 0.25_ext);
  EXPECT_EQ(params.y[1], 0.5_ext);
  EXPECT_EQ(params.vx[1], 0.75_ext);
  EXPECT_EQ(params.vy[1], 1.0_ext);
  EXPECT_EQ(params.vy[2], 2.0_ext);
  // With N = 2, body 3 keeps its default place.
  EXPECT_EQ(params.x[3], 2.0_ext);
}

}  // namespace
}  // namespace nbody::test
