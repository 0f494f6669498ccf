// Data 2 of vombern against the scripted host: the screen cell by cell, the N prompt and its
// refusals, the flag toggles, the field loops that only ENTER ends, ymin recomputed.
#include <string>

#include "nbody/data_screens.h"
#include "screen_fixture.h"
#include "real6/extended.h"

namespace nbody::test {
namespace {

// Scripted keys drive Data2Menu, and the tests compare the resulting screen rows, cursor and
// params with fixed expectations. Play queues the keys and runs the menu until the script is used
// up, so the rows show the dialogue still waiting for its next key. RunToReturn serves the tests
// where the keys themselves must leave the menu. Since params is shared and Play doesn't reset it,
// a second Play in a test starts from the values the first one left.
class Data2Test : public ScreenTest {
 protected:
  void Play(std::string_view keys) {
    host.Type(keys);
    RunUntilScriptEnds([] { Data2Menu(); });
  }
};

TEST_F(Data2Test, DefaultScreenCellByCell) {
  Play("");
  EXPECT_EQ(Row(1), Expected({{26, "*** Data 2 for N Vomber ***"}}));
  EXPECT_EQ(Row(2), Blank());
  EXPECT_EQ(Row(3), Expected({{2, "Antal vomber"}, {42, "Data for KS"}}));
  // Expected takes pairs of a 1-based column and the text that starts there; the rest of the row
  // must be blank.
  EXPECT_EQ(Row(4), Expected({{2, "*            N  =     14"}, {42, "1.        xmin  =    -20.000"}}));
  EXPECT_EQ(Row(5), Expected({{42, "          xmax  =     20.000"}}));
  EXPECT_EQ(Row(6), Expected({{42, "2.        ymin  =    -15.000"}}));
  EXPECT_EQ(Row(7), Expected({{42, "3.         fyx  =      0.750"}}));
  EXPECT_EQ(Row(8), Expected({{2, "Data for flag"}}));
  EXPECT_EQ(Row(9), Expected({{2, "1         fmrk  =      0"}}));
  EXPECT_EQ(Row(10), Expected({{2, "2        fgraf  =      1"}}));
  for (int row : {11, 12, 13, 18}) EXPECT_EQ(Row(row), Blank()) << row;
  EXPECT_EQ(Row(14), Expected({{2, "Data for tid"}, {42, "Data for andet"}}));
  EXPECT_EQ(Row(15), Expected({{2, "1.      tstart  =      0.000"}, {42, "1.     talfelt  =     10"}}));
  EXPECT_EQ(Row(16), Expected({{2, "2.       tstop  =   1000.000"}, {42, "2.      taldec  =      3"}}));
  EXPECT_EQ(Row(17), Expected({{2, "3.          dt  =      0.010"}, {42, "3.       sinke  =      0"}}));
  EXPECT_EQ(Row(19), Blank());
  EXPECT_EQ(Row(20), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Nye data for antal vomber"}, {42, "<4>     Nye data for KS"}}));
  EXPECT_EQ(Row(22), Expected({{2, "<2>     Nye data for flag (toggle)"}, {42, "<5>     Nye data for andet"}}));
  EXPECT_EQ(Row(23), Expected({{2, "<3>     Nye data for tid"}}));
  EXPECT_EQ(Row(24), Expected({{50, "< >...?"}}));
  EXPECT_EQ(Row(25), Blank());
  // The seven characters of the choice prompt fill columns 50 to 56, so the cursor waits in column
  // 57.
  EXPECT_EQ(console::Screen().cursorColumn, 57);
  EXPECT_EQ(console::Screen().cursorRow, 24);
}

TEST_F(Data2Test, NPromptLayout) {
  Play("1");
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for antal vomber ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "N (max 21) = "}}));
  EXPECT_EQ(Row(24), Expected({{27, "(ENTER uden input = skip input)"}}));
  EXPECT_EQ(console::Screen().cursorColumn, 28);
}

class NRefusal : public Data2Test, public ::testing::WithParamInterface<const char*> {};

// The first half stops at the repeated prompt, the second types on until the menu returns, to show
// that a refused value never reached N.
TEST_P(NRefusal, AsksAgainAndKeepsN) {
  Play(std::string("1") + GetParam() + "\r");
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for antal vomber ***"}}));
  EXPECT_EQ(Row(23), Expected({{15, "N (max 21) = "}}));
  EXPECT_EQ(Row(24), Expected({{27, "(ENTER uden input = skip input)"}}));
  SetDefaults();
  // The first Enter submits the refused value, the second leaves the repeated prompt empty, and
  // the third leaves the menu.
  host.Type(std::string("1") + GetParam() + "\r\r\r");
  RunToReturn([] { Data2Menu(); });
  EXPECT_EQ(params.N, 14);
}

// 257 and 270 have the low bytes 1 and 14, which would pass as counts if the range were checked
// after narrowing. As 14 is also the default, only the repeated prompt can expose 270. The
// trailing blank is what makes " 7 " fail, since " 7" is accepted further down.
INSTANTIATE_TEST_SUITE_P(Values, NRefusal,
                         ::testing::Values("0", "-1", "22", "257", "270", "x", "1.5", "$", " 7 "));

TEST_F(Data2Test, EmptyNPromptKeepsNButReturnsData1ToItsFirstPage) {
  params.dataside = 1;
  // The first Enter answers the N prompt with nothing, the second leaves the menu.
  host.Type("1\r\r");
  RunToReturn([] { Data2Menu(); });
  EXPECT_EQ(params.N, 14);
  EXPECT_EQ(params.dataside, 0);
}

TEST_F(Data2Test, RaisingNBringsBackTheKeptBodies) {
  // Body 20 lies beyond the default N of 14, so its value must survive out of use until N is
  // raised.
  params.x[20] = 3.5_ext;
  // The leading 1 is the menu choice and 21 the typed count.
  host.Type("121\r");
  RunUntilScriptEnds([] { Data2Menu(); });
  EXPECT_EQ(params.N, 21);
  EXPECT_EQ(Row(4), Expected({{2, "*            N  =     21"}, {42, "1.        xmin  =    -20.000"}}));
  EXPECT_EQ(params.x[20], 3.5_ext);
  // Body 21 was never set here and still has its default, one less than its number.
  EXPECT_EQ(params.x[21], 20.0_ext);
  host.Type("1 7\r");  // a leading blank is allowed
  RunUntilScriptEnds([] { Data2Menu(); });
  EXPECT_EQ(params.N, 7);
}

TEST_F(Data2Test, FlagsToggleAndOnlyEnterEndsTheLoop) {
  Play("2");
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for flag (toggle) ***"}}));
  EXPECT_EQ(Row(21), Expected({{15, "Data nummer (ENTER = exit)"}}));
  // With 7 the toggle is seen to turn a nonzero flag into 0, where flipping only the lowest bit
  // would give 6.
  params.fmrk = 7;
  // The literal is split because a hex escape takes in as many hex digits as follow, so the final
  // 1 would otherwise become part of the escape code.
  host.Type("2112\x1b" "1");
  RunUntilScriptEnds([] { Data2Menu(); });
  EXPECT_EQ(params.fmrk, 0);  // 7 -> 0 -> 1 -> 0 after the escape
  EXPECT_EQ(params.fgraf, 0);
  EXPECT_EQ(Row(9), Expected({{2, "1         fmrk  =      0"}}));
  EXPECT_EQ(Row(10), Expected({{2, "2        fgraf  =      0"}}));
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for flag (toggle) ***"}}));
  // One Enter ends the toggle loop and the other the menu.
  host.Type("2\r\r");
  RunToReturn([] { Data2Menu(); });
}

TEST_F(Data2Test, TimeFieldShowsItsKeyAndPrompt) {
  Play("31");
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for tid ***"}}));
  EXPECT_EQ(Row(21), Expected({{15, "Data nummer (ENTER = exit)..."}, {45, "1"}}));
  EXPECT_EQ(Row(23), Expected({{15, "tstart = "}}));
  EXPECT_EQ(Row(24), Expected({{27, "(ENTER uden input = skip input)"}}));
  // After 2.5 is entered the loop is still open, so the last 3 picks dt directly and is not a menu
  // choice.
  Play("312.5\r3");
  EXPECT_EQ(params.tstart, 2.5_ext);
  EXPECT_EQ(Row(16), Expected({{2, "2.       tstop  =   1000.000"}, {42, "2.      taldec  =      3"}}));
  EXPECT_EQ(Row(17), Expected({{2, "3.          dt  =      0.010"}, {42, "3.       sinke  =      0"}}));
  EXPECT_EQ(Row(23), Expected({{15, "dt = "}}));
}

TEST_F(Data2Test, TstopTypedWithADecimalCommaIsTheSameValueAndShowsWithAPoint) {
  Play("320.5\r");
  const Real6 point = params.tstop;
  Play("320,5\r");
  EXPECT_TRUE(SameBits(params.tstop, point));
  EXPECT_EQ(params.tstop, 0.5_ext);
  EXPECT_EQ(Row(16), Expected({{2, "2.       tstop  =      0.500"}, {42, "2.      taldec  =      3"}}));
}

TEST_F(Data2Test, KsEdgesRecomputeYmin) {
  // Field 1 of the KS group asks for xmin and then xmax. The new width 40 equals the default
  // width, so ymin stays -(30 + 10) * 0.75 / 2 = -15.
  Play("41-10\r30\r");
  EXPECT_EQ(params.xmin, -10.0_ext);
  EXPECT_EQ(params.xmax, 30.0_ext);
  EXPECT_EQ(params.ymin, -15.0_ext);
  Play("430.5\r");
  EXPECT_EQ(params.fyx, 0.5_ext);
  EXPECT_EQ(params.ymin, -10.0_ext);
  EXPECT_EQ(Row(6), Expected({{42, "2.        ymin  =    -10.000"}}));
  // Typing ymin directly works one way only: fyx and the x edges are not derived back from it.
  Play("42-3\r");
  EXPECT_EQ(params.ymin, -3.0_ext);
  EXPECT_EQ(params.fyx, 0.5_ext);
  EXPECT_EQ(params.xmin, -10.0_ext);
  // ymin is stored once: -(0.3 - 0.1) * 0.7 / 2 in extended precision.
  Play("410.1\r0.3\r430.7\r");
  // The inputs are rounded to Real6 first, as the menu stores them. The cast of the first operand
  // keeps the subtraction in extended precision.
  const real6::Extended expected = -(static_cast<real6::Extended>(Real6(0.3_ext)) - Real6(0.1_ext)) * Real6(0.7_ext) / 2.0_ext;
  EXPECT_TRUE(SameBits(params.ymin, Real6(expected)));
}

TEST_F(Data2Test, YminBeyondRealRangeKeepsTheOldEdge) {
  // With fyx at 1E38 the new edge would be -40 * 1E38 / 2 = -2E39, too large for a Real6.
  Play("431E38\r");
  EXPECT_EQ(params.ymin, -15.0_ext);
}

TEST_F(Data2Test, OtherFieldsKeepTheLowBits) {
  // After menu choice 5, a field number precedes its value: 300 for field 1, -2 for field 2, 65535
  // for field 3. The first keeps one byte, 300 - 256 = 44.
  Play("51300\r2-2\r365535\r");
  EXPECT_EQ(params.talfelt, 44);
  EXPECT_EQ(params.taldec, -2);
  EXPECT_EQ(params.sinke, 65535);
  EXPECT_EQ(Row(17).substr(41, 24), "3.       sinke  =  65535");
}

}  // namespace
}  // namespace nbody::test
