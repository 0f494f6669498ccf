// vombern's simulation in a terminal without a display: the run drawn as a braille picture with
// the frame's numbers as text, the bodies moving, the pause time shown and wiped, and ENTER
// bringing the menu back; the host's key for the bodies' marks.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_driver.h"
#include "tests/e2e/vombern_keys.h"

namespace {

using e2e::BrailleRows;
using e2e::TmuxOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

constexpr const char* kMenuLast = "<6>    Rafle med vomber";

// The frame with its numbers and the trails inside it.
bool PictureShown(const std::string& screen) {
  for (const char* label : {"15.000", "-15.000", "-20.000", "20.000", "0.000"})
    if (screen.find(label) == std::string::npos) return false;
  return BrailleRows(screen) >= 18;
}

// A pause of 5 ms a step (Data 2, "andet", sinke), so that the run lasts and can be watched.
void SlowDown(TmuxSession& s) { e2e::SetVombernData2Field(s, "5", "*** Nye data for andet ***", "3", "sinke =", "5"); }

TEST(VombernRun, BraillePictureMovesPausesAndEndsOnEnter) {
  TmuxSession s({VOMBERN_PATH}, TmuxOptions::Term("xterm-256color"));
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
  SlowDown(s);
  s.Type("1");
  ASSERT_TRUE(s.WaitFor(PictureShown, 30s)) << s.Capture();
  EXPECT_EQ(s.Capture().find(kMenuLast), std::string::npos);

  // The trails grow: the picture changes while nobody touches a key.
  const std::string before = s.Capture();
  EXPECT_TRUE(s.WaitFor([&](const std::string& now) { return PictureShown(now) && now != before; }))
      << before;

  s.Key("Space");  // the time stands in the frame as text until the next key
  ASSERT_TRUE(s.WaitFor("t =")) << s.Capture();
  s.Key("Space");
  EXPECT_TRUE(s.WaitGone("t =")) << s.Capture();

  s.Key("Enter");
  EXPECT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
  EXPECT_TRUE(s.WaitGone("-20.000")) << s.Capture();
  EXPECT_TRUE(s.Running());
}

// At the end picture Shift+F11 takes the bodies' larger marks off and puts them back, and is the
// host's alone; F9 stays the program's, which ends the picture as any key does.
TEST(VombernRun, ShiftF11TogglesTheMarksAndF9EndsThePicture) {
  TmuxSession s({VOMBERN_PATH, "--tempo", "fri"}, TmuxOptions::Term("xterm-256color"));
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
  e2e::SetVombernTstop(s, "10", "    10.000");
  s.Type("1");
  ASSERT_TRUE(s.WaitFor([&](const std::string&) { return s.PaneTitle().find("færdig") != std::string::npos; }, 60s))
      << s.PaneTitle();
  ASSERT_TRUE(s.WaitFor(PictureShown)) << s.Capture();
  const std::string marked = s.Capture();
  s.Key("S-F11");
  ASSERT_TRUE(s.WaitFor([&](const std::string& now) { return PictureShown(now) && now != marked; }))
      << "Shift+F11 left the marks";
  s.Key("S-F11");
  ASSERT_TRUE(s.WaitFor([&](const std::string& now) { return now == marked; })) << s.Capture();
  s.Key("F9");
  EXPECT_TRUE(s.WaitFor(kMenuLast)) << s.Capture();
}

}  // namespace
