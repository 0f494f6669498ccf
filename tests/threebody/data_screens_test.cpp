// Data 1 and Data 2 of vomber3 against the scripted host: the screens cell by cell, the body
// loops chosen by one key, stop data to start data, the flag toggles and the field loops that
// only ENTER ends, ymin recomputed.
#include <string>

#include "screen_fixture.h"
#include "threebody/data_screens.h"
#include "real6/extended.h"

namespace threebody::test {
namespace {

// Runs Data1Menu and Data2Menu on scripted keys and checks the screen they draw and the values
// they leave in params. Play stops when the keys run out, which shows a menu or prompt still
// waiting; PlayToReturn needs a script that also leaves the menu, so its keys end with an ENTER or
// ESC for the menu itself, after the ENTER that ends a field loop. Edits stay in params from one
// call to the next, and SetDefaults between calls gives a fresh start.
class DataScreensTest : public ScreenTest {
 protected:
  template <typename Menu>
  void Play(std::string_view keys, Menu menu) {
    host.Type(keys);
    RunUntilScriptEnds(menu);
  }
  template <typename Menu>
  void PlayToReturn(std::string_view keys, Menu menu) {
    host.Type(keys);
    RunToReturn(menu);
  }
};

TEST_F(DataScreensTest, Data1CellByCell) {
  Play("", [] { Data1Menu(); });
  EXPECT_EQ(Row(1), Expected({{27, "*** Data 1 for 3 Vomber ***"}}));
  EXPECT_EQ(Row(2), Blank());
  // Numbers are printed 10 wide with 3 decimals, so -0.500 has four blanks before it.
  EXPECT_EQ(Row(3), Expected({{2, "1.   (x1,y1)  =  (    -0.500,     0.000)"}, {50, "1.          m1  =      1.000"}}));
  EXPECT_EQ(Row(4), Expected({{2, "2.   (x2,y2)  =  (     0.500,     0.000)"}, {50, "2.          m2  =      1.000"}}));
  EXPECT_EQ(Row(5), Expected({{2, "3.   (x3,y3)  =  (    -0.700,     0.000)"}, {50, "3.          m3  =      0.000"}}));
  EXPECT_EQ(Row(6), Blank());
  EXPECT_EQ(Row(7), Expected({{2, "1. (vx1,vy1)  =  (     0.000,     4.443)"}, {50, "1.       rmin1  =      0.050"}}));
  EXPECT_EQ(Row(8), Expected({{2, "2. (vx2,vy2)  =  (     0.000,    -4.443)"}, {50, "2.       rmin2  =      0.050"}}));
  EXPECT_EQ(Row(9), Expected({{2, "3. (vx3,vy3)  =  (     0.000,    -9.607)"}, {50, "3.       rmin3  =      0.010"}}));
  EXPECT_EQ(Rows(10, 19), BlankRows(10, 19));
  EXPECT_EQ(Row(20), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Nye startdata for x,y"}, {42, "<3>     Nye data for masser"}}));
  EXPECT_EQ(Row(22), Expected({{2, "<2>     Nye startdata for vx,vy"}, {42, "<4>     Nye data for rmin"}}));
  EXPECT_EQ(Row(23), Blank());
  EXPECT_EQ(Row(24), Expected({{2, "<5>     Nye startdata = stopdata"}}));
  EXPECT_EQ(Row(25), Expected({{50, "< >...?"}}));
  // The cursor waits just behind the prompt: "< >...?" fills columns 50 to 56.
  EXPECT_EQ(console::Screen().cursorColumn, 57);
  EXPECT_EQ(console::Screen().cursorRow, 25);
  EXPECT_EQ(Bg(1, 18), 1);
  EXPECT_EQ(Bg(1, 19), 2);
  EXPECT_EQ(Fg(2, 3), 14);
}

TEST_F(DataScreensTest, BodyKeyEditsBothFieldsOfThatBody) {
  // The first key picks the menu item and the second the body. The body key is echoed in column
  // 45, right after the prompt, and the field loop goes straight on to x2 without an ENTER.
  Play("12", [] { Data1Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye startdata for x,y ***"}}));
  EXPECT_EQ(Row(21), Expected({{15, "Data nummer (ENTER = exit)..."}, {45, "2"}}));
  EXPECT_EQ(Row(23), Expected({{15, "x2 = "}}));
  EXPECT_EQ(Row(24), Expected({{27, "(ENTER uden input = skip input)"}}));
  SetDefaults();
  // x2 typed, y2 kept; "4" and ESC pick nothing and do not end the loop; ENTER does.
  PlayToReturn("120.25\r\r4\x1b\r\r", [] { Data1Menu(); });
  EXPECT_EQ(params.x2, 0.25_ext);
  EXPECT_EQ(params.y2, 0.0_ext);
  EXPECT_EQ(params.x1, -0.5_ext);
  EXPECT_EQ(Row(4).substr(1, 40), "2.   (x2,y2)  =  (     0.250,     0.000)");
}

TEST_F(DataScreensTest, BodyLoopsOfVelocityMassAndRmin) {
  // Read as three loops: 2 opens the velocities, 3 picks the body, 1 and 2 are typed for vx3 and
  // vy3, and an empty ENTER ends the loop. Then 3, body 3 and 7 set m3, and 4, body 1 and 0.5 set
  // rmin1. The last ENTER leaves the menu.
  PlayToReturn("231\r2\r\r3" "37\r\r" "410.5\r\r\r", [] { Data1Menu(); });
  EXPECT_EQ(params.vx3, 1.0_ext);
  EXPECT_EQ(params.vy3, 2.0_ext);
  EXPECT_EQ(params.m3, 7.0_ext);
  EXPECT_EQ(params.rmin1, 0.5_ext);
  Play("3", [] { Data1Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for m ***"}}));
  Play("4", [] { Data1Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for rmin ***"}}));
  Play("2", [] { Data1Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye startdata for vx,vy ***"}}));
}

TEST_F(DataScreensTest, StopDataBecomeStartData) {
  // Straight after start the stop data are zero; masses and minimum distances stay.
  PlayToReturn("5\r", [] { Data1Menu(); });
  // A reference, so the checks after the second PlayToReturn see the new values.
  const ThreeBodyParameters& p = params;
  for (const Real6 v : {p.tstart, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.vx1, p.vy1, p.vx2, p.vy2,
                        p.vx3, p.vy3})
    EXPECT_EQ(v, 0.0_ext);
  EXPECT_EQ(p.m1, 1.0_ext);
  // The default dt of 0.001 times 50 gives 0.05. The product is rounded to Real6 before the bits
  // are compared, as 0.05 has no exact binary form.
  EXPECT_TRUE(SameBits(p.rmin1, Real6(p.dt * 50.0_ext)));
  params.stopdata.t = 3.0_ext;
  params.stopdata.x3 = 0.125_ext;
  params.stopdata.vy2 = -2.0_ext;
  // At the menu itself ESC leaves just as ENTER does, unlike in the body loop, where it is
  // ignored.
  PlayToReturn("5\x1b", [] { Data1Menu(); });
  EXPECT_EQ(p.tstart, 3.0_ext);
  EXPECT_EQ(p.x3, 0.125_ext);
  EXPECT_EQ(p.vy2, -2.0_ext);
}

TEST_F(DataScreensTest, Data2CellByCell) {
  Play("", [] { Data2Menu(); });
  EXPECT_EQ(Row(1), Expected({{27, "*** Data 2 for 3 Vomber ***"}}));
  EXPECT_EQ(Row(3), Expected({{2, "Data for flag"}, {42, "Data for KS"}}));
  EXPECT_EQ(Row(5), Expected({{2, "1.       fmrk1  =      1"}, {42, "1.        xmin  =     -1.500"}}));
  // xmax has no number of its own because key 1 asks for xmin and then xmax.
  EXPECT_EQ(Row(6), Expected({{2, "2.       fmrk2  =      1"}, {42, "          xmax  =      1.500"}}));
  // ymin follows from the width and fyx: -(1.5 - -1.5) * 0.75 / 2 = -1.125.
  EXPECT_EQ(Row(7), Expected({{2, "3.       fmrk3  =      0"}, {42, "2.        ymin  =     -1.125"}}));
  EXPECT_EQ(Row(8), Expected({{2, "4.      fksrel  =      0"}, {42, "3.         xr1  =     -0.500"}}));
  EXPECT_EQ(Row(9), Expected({{2, "5.       fgraf  =      1"}, {42, "4.         fyx  =      0.750"}}));
  EXPECT_EQ(Row(12), Expected({{2, "Data for tid"}, {42, "Data for andet"}}));
  EXPECT_EQ(Row(14), Expected({{2, "1.      tstart  =      0.000"}, {42, "1.     talfelt  =     10"}}));
  EXPECT_EQ(Row(15), Expected({{2, "2.       tstop  =   1000.000"}, {42, "2.      taldec  =      3"}}));
  EXPECT_EQ(Row(16), Expected({{2, "3.          dt  =      0.001"}, {42, "3.       sinke  =     20"}}));
  for (int row : {2, 4, 10, 11, 13, 17, 18, 19, 23, 25}) EXPECT_EQ(Row(row), Blank()) << row;
  EXPECT_EQ(Row(20), Expected({{2, "<ENTER> Tilbage til hovedmenu"}}));
  EXPECT_EQ(Row(21), Expected({{2, "<1>     Nye data for flag"}, {42, "<3>     Nye data for KS"}}));
  EXPECT_EQ(Row(22), Expected({{2, "<2>     Nye data for tid"}, {42, "<4>     Nye data for andet"}}));
  EXPECT_EQ(Row(24), Expected({{50, "< >...?"}}));
  EXPECT_EQ(console::Screen().cursorColumn, 57);
  EXPECT_EQ(console::Screen().cursorRow, 24);
}

TEST_F(DataScreensTest, FlagLoopTogglesAndOnlyEnterEndsIt) {
  params.fmrk1 = 2;  // as a data file may bring it: shown as 2, toggled to 0
  Play("", [] { Data2Menu(); });
  EXPECT_EQ(Row(5).substr(1, 24), "1.       fmrk1  =      2");
  Play("1", [] { Data2Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for flag (toggle) ***"}}));
  EXPECT_EQ(Row(21), Expected({{15, "Data nummer (ENTER = exit)"}}));
  // The first 1 opens the flag loop and 1 to 5 then toggle one flag each; ESC and 6 change
  // nothing. The literal is split because "\x1b6" would be read as one longer hex escape. A toggle
  // turns 0 into 1 and a nonzero value into 0, so the flags go from 2, 1, 0, 0, 1 to 0, 0, 1, 1,
  // 0.
  PlayToReturn("112345\x1b" "6\r\r", [] { Data2Menu(); });
  const ThreeBodyParameters& p = params;
  EXPECT_EQ((std::array<int, 5>{p.fmrk1, p.fmrk2, p.fmrk3, p.fksrel, p.fgraf}),
            (std::array<int, 5>{0, 0, 1, 1, 0}));
}

TEST_F(DataScreensTest, TimeFieldsAndTheirPrompt) {
  Play("23", [] { Data2Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for tid ***"}}));
  EXPECT_EQ(Row(21), Expected({{15, "Data nummer (ENTER = exit)..."}, {45, "3"}}));
  EXPECT_EQ(Row(23), Expected({{15, "dt = "}}));
  SetDefaults();
  // Each number key here asks for a single field: -1 for tstart, then tstop, where the refused
  // "abc" is followed by 5 without pressing 2 again. The ENTER after 3 keeps dt, and the last two
  // end the loop and leave the menu.
  PlayToReturn("21-1\r2abc\r5\r3\r\r\r", [] { Data2Menu(); });
  EXPECT_EQ(params.tstart, -1.0_ext);
  EXPECT_EQ(params.tstop, 5.0_ext);  // "abc" was asked again
  EXPECT_TRUE(SameBits(params.dt, Real6(0.001_ext)));
}

TEST_F(DataScreensTest, KsFieldsRecomputeYmin) {
  // Key 1 takes two entries, -2 for xmin and 2 for xmax, and the wider range must carry over to
  // ymin.
  PlayToReturn("31-2\r2\r\r\r", [] { Data2Menu(); });
  EXPECT_EQ(params.ymin, -1.5_ext);  // -(2 - -2) * 0.75 / 2
  SetDefaults();
  PlayToReturn("341\r\r\r", [] { Data2Menu(); });
  EXPECT_EQ(params.ymin, -1.5_ext);  // fyx 1 with the default width 3
  SetDefaults();
  // A ymin typed by hand stays until fyx is entered again, even with ENTER keeping fyx.
  PlayToReturn("32-7\r3-0.25\r\r\r", [] { Data2Menu(); });
  EXPECT_EQ(params.ymin, -7.0_ext);
  EXPECT_EQ(params.xr1, -0.25_ext);
  // The range is the default again, so the ENTER that keeps fyx at 0.75 replaces the typed -7 by
  // -3 * 0.75 / 2.
  PlayToReturn("34\r\r\r", [] { Data2Menu(); });
  EXPECT_EQ(params.ymin, -1.125_ext);
}

TEST_F(DataScreensTest, OtherFieldsKeepTheLowBits) {
  // Input too large for its field is cut to the low bits, not refused. For talfelt 300 - 256
  // leaves 44; $FF is hexadecimal 255, which reads as -1 in the signed byte of taldec; sinke keeps
  // 16 bits, so 70000 becomes 4464.
  PlayToReturn("41300\r2$FF\r370000\r\r\r", [] { Data2Menu(); });
  EXPECT_EQ(params.talfelt, 44);
  EXPECT_EQ(params.taldec, -1);
  EXPECT_EQ(params.sinke, 70000 - 65536);
  Play("4", [] { Data2Menu(); });
  EXPECT_EQ(Row(19), Expected({{23, "*** Nye data for andet ***"}}));
}

}  // namespace
}  // namespace threebody::test
