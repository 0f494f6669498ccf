// The set-up view in a real terminal (tmux, no display): Ctrl+F11 from the main menu opens it,
// as the terminal entry names the key or as xterm sends it where the entry does not; its texts
// stand beside the braille picture; the arrow keys move the chosen body a pixel at a time, and
// Data 1 then shows the value the view showed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/tmux_driver.h"

namespace {

using e2e::TmuxSession;

struct Opening {
  const char* term;
  const char* program;
  const char* menu;  // a line of its main menu
  bool raw;          // the key as xterm's bytes, not by its tmux name
  bool adds;         // its view adds and removes bodies
};

const Opening kOpenings[] = {
    {"tmux-256color", VOMBERN_PATH, "<6>    Rafle med vomber", false, true},
    {"screen-256color", VOMBERN_PATH, "<6>    Rafle med vomber", true, true},  // no kf35 there
    {"xterm-256color", VOMBER3_PATH, "<5>    Datafiler", true, false},
};

// The text of a pane line from `from` up to the next comma: "(x,y)   ( 2) = (     1.234".
std::string Through(const std::string& screen, const std::string& from) {
  const std::size_t at = screen.find(from);
  if (at == std::string::npos) return {};
  return screen.substr(at, screen.find(',', at + from.size()) - at);
}

TEST(SetupViewInTheTerminal, CtrlF11OpensItAndArrowKeysMoveTheBody) {
  for (const Opening& o : kOpenings) {
    char name[] = "/tmp/vomber-setup-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string work = name;
    std::filesystem::create_directory(work + "/vbndata");
    std::filesystem::create_directory(work + "/vb3data");
    e2e::TmuxOptions options = e2e::TmuxOptions::Term(o.term);
    options.workdir = work;
    {
      TmuxSession session({o.program}, options);
      ASSERT_TRUE(session.Started()) << o.term;
      ASSERT_TRUE(session.WaitFor(o.menu)) << o.term << "\n" << session.Capture();
      if (o.raw) {
        session.Raw("\x1b[23;5~");
      } else {
        session.Key("C-F11");
      }
      ASSERT_TRUE(session.WaitFor("ESC tilbage  S start  F fortryd")) << o.term << "\n" << session.Capture();
      EXPECT_EQ(session.Capture().find("N ny  Del fjern") != std::string::npos, o.adds) << o.term;

      const std::string label = o.adds ? "(x,y)   ( 2) = (" : "(x2,y2)  =  (";
      const std::string data1 = o.adds ? label : "2.   " + label;  // Data 1's row
      const std::string before = Through(session.Capture(), o.adds ? "(x,y)   ( 1) = (" : "(x1,y1)  =  (");
      session.Key("Tab");
      for (int k = 0; k < 3; ++k) session.Key("Right");
      std::string moved;
      ASSERT_TRUE(session.WaitFor([&](const std::string& screen) {
        moved = Through(screen, label);
        return !moved.empty() && moved != before;
      })) << o.term << "\n" << session.Capture();
      EXPECT_NE(moved, label + (o.adds ? "     1.000" : "     0.500")) << o.term;

      session.Key("Escape");
      ASSERT_TRUE(session.WaitFor(o.menu)) << o.term;
      session.Type("2");
      ASSERT_TRUE(session.WaitFor(o.adds ? "*** Data 1 for N Vomber ***" : "*** Data 1 for 3 Vomber ***")) << o.term;
      // Data 1 shows the value at its own 3 decimals (the view may show more, so that a pixel
      // counts).
      char shown[16];
      std::snprintf(shown, sizeof shown, "%10.3f,", std::strtod(moved.c_str() + label.size(), nullptr));
      EXPECT_NE(session.Capture().find(data1 + shown), std::string::npos) << o.term << ": " << moved << "\n"
                                                                          << session.Capture();
      session.Key("Enter");
      ASSERT_TRUE(session.WaitFor(o.menu)) << o.term;
      session.Key("Escape");
      ASSERT_TRUE(session.WaitFor("Vil du forlade programmet? (j/n)")) << o.term;
      session.Type("j");
      session.Key("Enter");
    }
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
  }
}

}  // namespace
