// vomber3 in a terminal without a display, as a person uses it: the main menu, a run drawn as a
// braille picture with the frame's numbers as text, the markers moving, the pause time shown and
// wiped, ENTER back to the menu, and ESC "j" ending the program with exit code 0.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_driver.h"

namespace {

using e2e::BrailleRows;
using e2e::TmuxOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

constexpr const char* kMenuLast = "<5>    Datafiler";

// The default frame (-1.5 .. 1.5 by -1.125 .. 1.125) with its numbers, and the picture inside.
bool PictureShown(const std::string& screen) {
  for (const char* label : {"-1.500", "1.500", "-0.500", "0.000", "-1.000", "1.000"})
    if (screen.find(label) == std::string::npos) return false;
  return BrailleRows(screen) >= 18;
}

// From the main menu: a run that is seen to move, SPACE showing the time and wiping it, ENTER back.
void RunPauseAndBack(TmuxSession& s) {
  s.Type("1");
  ASSERT_TRUE(s.WaitFor(PictureShown, 30s)) << s.Capture();
  EXPECT_EQ(s.Capture().find(kMenuLast), std::string::npos);
  const std::string before = s.Capture();
  EXPECT_TRUE(s.WaitFor([&](const std::string& now) { return PictureShown(now) && now != before; }))
      << before;

  s.Key("Space");  // the time stands in the frame as text until the next key
  ASSERT_TRUE(s.WaitFor("t =")) << s.Capture();
  s.Key("Space");
  EXPECT_TRUE(s.WaitGone("t =")) << s.Capture();

  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
  EXPECT_TRUE(s.WaitGone("-1.500")) << s.Capture();
}

TEST(Vomber3, MenuRunPauseBackAndExit) {
  TmuxSession s({VOMBER3_PATH}, TmuxOptions::Term("xterm-256color"));
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
  EXPECT_TRUE(s.WaitFor("*** 3 Vomber ***"));
  EXPECT_TRUE(s.WaitFor("<3>    Data2: Flag, KS, m.m."));
  EXPECT_TRUE(s.WaitFor("MELLEMRUM: pause + tid / forts\xC3\xA6t"));  // the CP865 "ae" as UTF-8

  // The default run: 20 ms a step, so it lasts and can be watched.
  ASSERT_NO_FATAL_FAILURE(RunPauseAndBack(s));
  ExitWithYes(s);
}

// With no delay a step takes well under a microsecond, and the host lets the run leave out its
// calls for as many steps as take a fraction of a millisecond: the picture still moves, and
// SPACE and ENTER are still seen at once.
TEST(Vomber3, RunWithoutDelayStillAnswersTheKeys) {
  TmuxSession s({VOMBER3_PATH}, TmuxOptions::Term("xterm-256color"));
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
  s.Type("3");
  ASSERT_TRUE(s.WaitFor("*** Data 2 for 3 Vomber ***")) << s.Capture();
  s.Type("43");  // sinke 0
  s.Type("0");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("sinke  =      0")) << s.Capture();
  s.Key("Enter");
  s.Type("22");  // tstop 1e5: a run of some minutes at full speed
  s.Type("100000");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("tstop  = 100000.000")) << s.Capture();
  s.Key("Enter");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();

  ASSERT_NO_FATAL_FAILURE(RunPauseAndBack(s));
  ExitWithYes(s);
}

TEST(Vomber3, RefusedExitReturnsToTheMenu) {
  TmuxSession s({VOMBER3_PATH}, TmuxOptions::Term("xterm-256color"));
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("Vil du forlade programmet? (j/n)")) << s.Capture();
  s.Type("n");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
  EXPECT_TRUE(s.Running());
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("Vil du forlade programmet? (j/n)")) << s.Capture();
  s.Type("J");
  s.Key("Enter");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Vomber3, WithoutGraphicsItSaysSoAndEndsWithZero) {
  TmuxSession s({VOMBER3_PATH}, TmuxOptions::Term("vt100"));
  ASSERT_TRUE(s.Started());
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_TRUE(s.WaitFor("Graphics error:Graphics hardware not detected"));
  EXPECT_EQ(s.Capture().find("3 Vomber"), std::string::npos);
}

}  // namespace
