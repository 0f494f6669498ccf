// The tmux driver itself, on a plain shell: typing, waiting for the screen, exit codes,
// signals, resizing and the terminal settings before and after.
#include "tests/e2e/tmux_driver.h"

#include <gtest/gtest.h>

namespace {

using e2e::TmuxSession;

TEST(TmuxDriver, TypesWaitsAndReportsTheExitCode) {
  TmuxSession s({"sh", "-c", "printf 'ready\\n'; read line; echo \"got:$line\"; exit 3"});
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor("ready"));
  s.Type("abc æø");
  s.Key("Enter");
  // The terminal echoes typed text by itself; the got: prefix shows that the program read the
  // line.
  EXPECT_TRUE(s.WaitFor("got:abc æø"));
  EXPECT_EQ(s.WaitExit(), 3);
  EXPECT_FALSE(s.SttyBefore().empty());
  EXPECT_EQ(s.SttyBefore(), s.SttyAfter());
}

TEST(TmuxDriver, SizeEnvironmentAndResize) {
  TmuxSession s({"sh", "-c", "echo \"term=$TERM display=${DISPLAY:-none} v=$V\"; stty size; read x; stty size; read y"},
                e2e::TmuxOptions::Term("vt100").Env("V", "1"));
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor("term=vt100 display=none v=1"));
  // stty size prints rows before columns, the reverse of Resize's arguments: Resize(100, 30) reads
  // back as 30 100.
  EXPECT_TRUE(s.WaitFor("25 80"));
  s.Resize(100, 30);
  s.Key("Enter");
  EXPECT_TRUE(s.WaitFor("30 100"));
}

TEST(TmuxDriver, SignalReachesTheProgram) {
  TmuxSession s({"sh", "-c", "trap 'exit 7' TERM; echo up; while :; do sleep 0.05; done"});
  ASSERT_TRUE(s.Started());
  // The trap is set before the echo, so waiting for "up" keeps SIGTERM from killing the shell
  // untrapped, which would give 128 + 15 = 143 instead of 7.
  ASSERT_TRUE(s.WaitFor("up"));
  EXPECT_GT(s.Pid(), 0);
  EXPECT_TRUE(s.Signal(SIGTERM));
  EXPECT_EQ(s.WaitExit(), 7);
}

TEST(TmuxDriver, CapturesColours) {
  TmuxSession s({"sh", "-c", "printf '\\033[33;44mYB\\033[0m\\n'; read x"});
  ASSERT_TRUE(s.Started());
  // The last argument keeps the escape sequences in the capture; 44m matches whether blue
  // background comes joined with the foreground or in its own sequence.
  EXPECT_TRUE(s.WaitFor([](const std::string& screen) { return screen.find("44m") != std::string::npos; },
                        std::chrono::seconds(5), true));
}

}  // namespace
