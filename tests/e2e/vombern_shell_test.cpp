// vombern in a real terminal: the menu, leaving it and coming back, ending with the terminal as
// it was (by the menu, SIGTERM or SIGHUP), the start failure without graphics, resizing, and a
// start without a terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/e2e/tmux_driver.h"

namespace {

using e2e::TmuxOptions;
using e2e::TmuxSession;

constexpr const char* kVombern = VOMBERN_PATH;
constexpr const char* kTitle = "*** N Vomber ***";
constexpr const char* kQuestion = "Vil du forlade programmet? (j/n)";

bool MenuShown(TmuxSession& s) {
  return s.WaitFor([&](const std::string&) {
    return s.Line(1).find(kTitle) != std::string::npos && s.Line(25) == " L\u00e6s ORVELIN.DOC og VOMBERN.DOC" &&
           s.Line(19).ends_with("< >...?");
  });
}

TEST(Vombern, EscThenNReturnsToTheMenu) {
  TmuxSession s({kVombern});
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(MenuShown(s)) << s.Capture();
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor(kQuestion)) << s.Capture();
  s.Type("n");
  s.Key("Enter");
  EXPECT_TRUE(MenuShown(s)) << s.Capture();
  EXPECT_TRUE(s.Running());
}

TEST(Vombern, EscThenJEndsWithTheTerminalAsItWas) {
  TmuxSession s({kVombern});
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(MenuShown(s));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor(kQuestion));
  s.Type("J");
  s.Key("Enter");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.SttyBefore(), s.SttyAfter());
  EXPECT_TRUE(s.WaitGone(kTitle));  // the alternate screen is left
}

TEST(Vombern, BreakKeyAndEndingSignalsRestoreTheTerminal) {
  for (int sig : {0, SIGTERM, SIGHUP}) {  // 0: Ctrl+C typed
    SCOPED_TRACE(sig);
    TmuxSession s({kVombern});
    ASSERT_TRUE(s.Started());
    ASSERT_TRUE(MenuShown(s));
    if (sig == 0) {
      s.Key("C-c");
    } else {
      EXPECT_TRUE(s.Signal(sig));
    }
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(s.SttyBefore(), s.SttyAfter());
  }
}

TEST(Vombern, WithoutDisplayOrColoursTheGraphicsStartFails) {
  TmuxSession s({kVombern}, TmuxOptions::Term("vt100"));
  ASSERT_TRUE(s.Started());
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_TRUE(s.WaitFor("Graphics error:Graphics hardware not detected")) << s.Capture();
  EXPECT_EQ(s.Capture().find(kTitle), std::string::npos);  // the menu never showed
  EXPECT_EQ(s.SttyBefore(), s.SttyAfter());
}

TEST(Vombern, ResizeRedraws) {
  TmuxSession s({kVombern});
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(MenuShown(s));
  s.Resize(100, 30);
  EXPECT_TRUE(MenuShown(s)) << s.Capture();
  s.Resize(60, 20);
  EXPECT_TRUE(s.WaitFor("Terminalen skal v\u00e6re mindst 80x25 tegn")) << s.Capture();
  s.Resize(80, 25);
  EXPECT_TRUE(MenuShown(s)) << s.Capture();
}

TEST(Vombern, RunDrawsInBrailleWithReadableNumbers) {
  TmuxSession s({kVombern});
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(MenuShown(s));
  s.Type("1");
  EXPECT_TRUE(s.WaitFor([](const std::string& screen) {
    return screen.find("\u28c0\u28c0\u28c0") != std::string::npos && screen.find("0.000") != std::string::npos &&
           screen.find(kTitle) == std::string::npos;
  })) << s.Capture();
  s.Key("Enter");  // breaks the run off
  EXPECT_TRUE(MenuShown(s)) << s.Capture();
}

TEST(Vombern, NeedsATerminal) {
  std::string out;
  // No display either, or the program would open its window instead.
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(kVombern) + " </dev/null 2>&1; echo \"rc=$?\"";
  EXPECT_EQ(e2e::RunCommand({"sh", "-c", cmd}, &out), 0);
  EXPECT_EQ(out, "vombern: standard input and output must be a terminal\nrc=1\n");
}

}  // namespace
