// The system host in a real terminal, through a small probe program: keys decoded to the old
// codes, colours on 16- and 8-colour terminals, graphics as braille, resizing, keys dropped while
// the terminal is too small, the run's status in the title, F12, and the terminal given back as
// it was however the program ends.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/common/missing_tool.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/e2e/window_xvfb.h"

namespace {

using e2e::TmuxOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

constexpr const char* kProbe = HOST_PROBE_PATH;

struct Probe {
  explicit Probe(TmuxOptions options = {}, const char* mode = "keys")
      : session({kProbe, mode}, std::move(options)) {}
  bool Ready() { return session.Started() && session.WaitFor("probe adapter="); }
  bool LineIs(int row, const std::string& text) {
    return session.WaitFor([&](const std::string&) { return session.Line(row) == text; });
  }
  TmuxSession session;
};

TEST(Host, KeysBecomeTheOldCodes) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  struct Case {
    std::vector<std::string> keys;  // tmux key names, or "=text" typed literally
    std::string codes;
  };
  const std::vector<Case> cases = {
      {{"=a", "=Z", "=7", "Space"}, "97,0 90,0 55,0 32,0"},
      {{"Enter", "Escape", "BSpace", "C-a", "C-z"}, "13,0 27,0 8,0 1,0 26,0"},
      {{"F1", "F10", "Home", "Up", "PPage", "Left"}, "0,59 0,68 0,71 0,72 0,73 0,75"},
      {{"Right", "End", "Down", "NPage", "IC", "DC"}, "0,77 0,79 0,80 0,81 0,82 0,83"},
      {{"=æøåÆØÅ", "=€", "=."}, "145,0 155,0 134,0 146,0 157,0 143,0 46,0"},  // € has no byte
      {{"C-Space", "Tab", "=-"}, "9,0 45,0"},  // a NUL is no key
      {{"Escape", "=x"}, "27,0 120,0"},  // a bare Esc followed by a key, not a sequence
  };
  for (const Case& c : cases) {
    for (const std::string& k : c.keys) {
      if (k[0] == '=') {
        p.session.Type(k.substr(1));
      } else {
        p.session.Key(k);
      }
      if (k == "Escape") {  // a person does not type the next key within 25 ms
        ASSERT_TRUE(p.session.WaitFor([&](const std::string&) { return p.session.Line(3).ends_with("27,0"); }));
      }
    }
    EXPECT_TRUE(p.LineIs(3, "keys: " + c.codes)) << p.session.Line(3);
    p.session.Key("C-l");
    ASSERT_TRUE(p.LineIs(3, "keys:"));
  }
}

TEST(Host, ColoursOn16And8ColourTerminals) {
  {
    Probe p;  // tmux-256color: bright yellow on blue as such
    ASSERT_TRUE(p.Ready());
    EXPECT_NE(p.session.Capture(true).find("\x1b[93m\x1b[44mNordic: æøå ÆØÅ"), std::string::npos)
        << p.session.Capture(true);
  }
  {
    Probe p(TmuxOptions::Term("screen"));  // 8 colours: yellow becomes brown plus bold
    ASSERT_TRUE(p.Ready());
    const std::string screen = p.session.Capture(true);
    EXPECT_NE(screen.find("\x1b[1m\x1b[33m\x1b[44mNordic"), std::string::npos) << screen;
    EXPECT_NE(screen.find("adapter=Terminal"), std::string::npos);
  }
}

TEST(Host, MonochromeTerminalWithoutDisplayHasNoGraphics) {
  Probe p(TmuxOptions::Term("vt100"));
  ASSERT_TRUE(p.Ready());
  EXPECT_EQ(p.session.Line(1), "probe adapter=None");
  EXPECT_EQ(p.session.Line(2), "Nordic: æøå ÆØÅ");
}

TEST(Host, CharactersStayUtf8UnderANonUtf8Locale) {
  TmuxOptions options;
  options.Env("LC_ALL", "C").Env("LANG", "C");
  Probe p(options);
  ASSERT_TRUE(p.Ready());
  EXPECT_EQ(p.session.Line(2), "Nordic: æøå ÆØÅ");
  p.session.Type("ø");
  EXPECT_TRUE(p.LineIs(3, "keys: 155,0"));
}

TEST(Host, TextLeftOnScreenStaysWhenNothingWasPresented) {
  TmuxSession s({kProbe, "leave-text"});
  ASSERT_TRUE(s.Started());
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_TRUE(s.WaitFor("Graphics error:Graphics hardware not detected"));
  EXPECT_EQ(s.SttyBefore(), s.SttyAfter());
}

TEST(Host, NeedsATerminal) {
  std::string out;
  // No display either, or the program would open its window instead.
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(kProbe) + " </dev/null 2>&1; echo \"rc=$?\"";
  EXPECT_EQ(e2e::RunCommand({"sh", "-c", cmd}, &out), 0);
  EXPECT_EQ(out, "host_probe: standard input and output must be a terminal\nrc=1\n");
}

// Every way out gives the terminal back: settings as before, alternate screen left.
TEST(Host, TerminalRestoredOnEveryWayOut) {
  struct Case {
    const char* name;
    std::string key;  // typed, or empty
    int signal;       // sent, or 0
    int exitCode;     // -1: any failure (a sanitizer build reports the crash and exits with 1)
  };
  const std::vector<Case> cases = {
      {"return", "Q", 0, 0},        {"exit()", "E", 0, 0},          {"Ctrl+C", "C-c", 0, 0},
      {"SIGTERM", "", SIGTERM, 0},  {"SIGHUP", "", SIGHUP, 0},      {"SIGINT", "", SIGINT, 0},
      {"SIGQUIT", "", SIGQUIT, 0},  {"SIGSEGV", "C", 0, -1}, {"abort", "A", 0, 128 + SIGABRT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe p;
    ASSERT_TRUE(p.Ready());
    if (!c.key.empty()) p.session.Key(c.key);
    if (c.signal != 0) {
      EXPECT_TRUE(p.session.Signal(c.signal));
    }
    const auto code = p.session.WaitExit();
    ASSERT_TRUE(code.has_value());
    if (c.exitCode >= 0) {
      EXPECT_EQ(*code, c.exitCode);
    } else {
      EXPECT_NE(*code, 0);
    }
    EXPECT_EQ(p.session.SttyBefore(), p.session.SttyAfter());
    EXPECT_TRUE(p.session.WaitGone("probe adapter="));  // back on the normal screen
  }
}

TEST(Host, SignalDuringARunEndsIt) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  p.session.Type("R");
  ASSERT_TRUE(p.session.WaitFor("steps "));
  p.session.Type("x");  // a key stops the run
  ASSERT_TRUE(p.session.WaitFor("stopped after"));
  p.session.Type("R");
  ASSERT_TRUE(p.session.WaitFor("running"));
  EXPECT_TRUE(p.session.Signal(SIGTERM));
  EXPECT_EQ(p.session.WaitExit(), 0);
  EXPECT_EQ(p.session.SttyBefore(), p.session.SttyAfter());
}

TEST(Host, ResizeRedrawsAndATooSmallTerminalShowsANotice) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  p.session.Resize(100, 30);
  EXPECT_TRUE(p.session.WaitFor([&](const std::string&) {
    return p.session.Lines().size() >= 25 && p.session.Line(25) == "bottom row" &&
           p.session.Line(1) == "probe adapter=Terminal";
  }));
  p.session.Resize(70, 20);
  EXPECT_TRUE(p.session.WaitFor("Terminalen skal være mindst 80x25 tegn"));
  p.session.Resize(80, 25);
  EXPECT_TRUE(p.LineIs(25, "bottom row"));
  EXPECT_TRUE(p.LineIs(1, "probe adapter=Terminal"));
}

// Keys typed while the notice shows would act on a screen nobody sees: they are dropped.
TEST(Host, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  p.session.Resize(70, 20);
  ASSERT_TRUE(p.session.WaitFor("Terminalen skal være mindst 80x25 tegn"));
  p.session.Type("ab");
  p.session.Key("Enter");
  p.session.Resize(80, 25);
  ASSERT_TRUE(p.LineIs(1, "probe adapter=Terminal"));
  p.session.Type("c");
  EXPECT_TRUE(p.LineIs(3, "keys: 99,0"));
}

// The run's status in the terminal's title, through the status-line capability (tmux) or the
// xterm one, at once for a new state; the name alone outside runs; F12 the host's own key, its
// answer in the title for a while; the title from before the program back at its end.
TEST(Host, TitleShowsTheRunAndTheOldTitleComesBack) {
  for (const char* term : {"tmux-256color", "xterm-256color"}) {
    SCOPED_TRACE(term);
    TmuxSession s({"sh", "-c", "printf '\\033]2;before\\007'; exec \"$0\" keys", kProbe}, TmuxOptions::Term(term));
    ASSERT_TRUE(s.Started());
    ASSERT_TRUE(s.WaitFor("probe adapter="));
    const auto title = [&](const std::function<bool(const std::string&)>& holds) {
      return winx::WaitUntil([&] { return holds(s.PaneTitle()); });
    };
    const auto is = [&](const std::string& want) {
      return title([&](const std::string& t) { return t == want; });
    };
    EXPECT_TRUE(is("host_probe")) << s.PaneTitle();
    s.Type("S");
    EXPECT_TRUE(is("host_probe – kører – t = 0.0000 – tempo fri – ΔE/E₀ = 1.0e-09")) << s.PaneTitle();
    s.Type("R");  // the run's time moves in the title while it runs
    EXPECT_TRUE(title([](const std::string& t) { return t.starts_with("host_probe – kører – t = ") && t.find("t = 0.0000") == std::string::npos; }))
        << s.PaneTitle();
    s.Type("x");
    ASSERT_TRUE(s.WaitFor("stopped after"));
    s.Type("W");
    EXPECT_TRUE(title([](const std::string& t) { return t.starts_with("host_probe – pause – t = "); })) << s.PaneTitle();
    s.Type("F");
    EXPECT_TRUE(title([](const std::string& t) { return t.starts_with("host_probe – færdig – tast en tast – t = "); }))
        << s.PaneTitle();
    s.Key("C-l");
    s.Key("F12");
    EXPECT_TRUE(is("host_probe – gemt 1")) << s.PaneTitle();
    s.Type("X");
    EXPECT_TRUE(is("host_probe")) << "the note goes, and no run is left: " << s.PaneTitle();
    EXPECT_EQ(s.Line(3), "keys: 88,0") << "F12 never reaches the program";
    s.Type("Q");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_TRUE(is("before")) << s.PaneTitle();
  }
}

TEST(Host, GraphicsInBrailleWithReadableTexts) {
  Probe p;
  ASSERT_TRUE(p.Ready());
  p.session.Type("G");
  EXPECT_TRUE(p.session.WaitFor([](const std::string& screen) {
    return screen.find("\u28c0\u28c0\u28c0") != std::string::npos && screen.find("12.5") != std::string::npos &&
           screen.find("probe adapter") == std::string::npos;
  }));
  // A wider terminal: the picture grows and stays centred (the line's first dot moves right).
  const auto lineStart = [&] {
    for (const std::string& line : p.session.Lines()) {
      if (const auto at = line.find("\u28c0\u28c0\u28c0"); at != std::string::npos) return static_cast<int>(at);
    }
    return -1;
  };
  const int before = lineStart();
  p.session.Resize(120, 25);
  EXPECT_TRUE(p.session.WaitFor([&](const std::string&) { return lineStart() > before && before >= 0; }));
  p.session.Resize(80, 25);
  p.session.Type("T");
  EXPECT_TRUE(p.LineIs(1, "probe adapter=Terminal"));
}

// With a display the graphics mode opens the desktop window and leaving it hides the window;
// the terminal keeps the text screen and its keys meanwhile.
TEST(Host, GraphicsModeShowsAndHidesTheDesktopWindow) {
  winx::XServer x;
  if (const std::string why = x.Start(); !why.empty()) SKIP_FOR_MISSING_TOOL() << why;
  const std::string display = x.Display();
  TmuxOptions options;
  options.keepDisplay = true;
  options.Env("DISPLAY", display).Env("ASAN_OPTIONS", "detect_leaks=0");  // SDL's libraries keep memory
  Probe p(options);
  ASSERT_TRUE(p.Ready());
  ASSERT_EQ(p.session.Line(1), "probe adapter=Window");
  p.session.Type("S");
  p.session.Type("G");
  std::string id;  // by class: SDL names the window after the program
  ASSERT_TRUE(winx::WaitUntil([&] {
    id = winx::Query({"xdotool", "search", "--class", "^host_probe$"});
    id = id.substr(0, id.find('\n'));
    return !id.empty() && winx::Mapped(id);
  }));
  EXPECT_TRUE(p.LineIs(3, "keys: 83,0 71,0"));  // the terminal still shows the text screen
  // The window's title shows the run's state too.
  EXPECT_TRUE(winx::WaitUntil([&] {
    return winx::Query({"xprop", "-id", id, "_NET_WM_NAME"})
               .find("\"host_probe – kører – t = 0.0000 – tempo fri – ΔE/E₀ = 1.0e-09\"") != std::string::npos;
  })) << winx::Query({"xprop", "-id", id, "_NET_WM_NAME"});
  p.session.Type("T");
  EXPECT_TRUE(winx::WaitUntil([&] { return !winx::Mapped(id); }));
  EXPECT_TRUE(p.LineIs(3, "keys: 83,0 71,0 84,0"));
  p.session.Type("Q");
  EXPECT_EQ(p.session.WaitExit(), 0);
  EXPECT_EQ(p.session.SttyBefore(), p.session.SttyAfter());
}

// The display going away under a shown window ends the program (the window system says so) with
// the terminal restored, instead of hanging in the window system's calls.
TEST(Host, DisplayGoneEndsTheProgramWithTheTerminalRestored) {
  std::optional<winx::XServer> x(std::in_place);
  if (const std::string why = x->Start(); !why.empty()) SKIP_FOR_MISSING_TOOL() << why;
  TmuxOptions options;
  options.keepDisplay = true;
  options.Env("DISPLAY", x->Display()).Env("ASAN_OPTIONS", "detect_leaks=0");
  Probe p(options);
  ASSERT_TRUE(p.Ready());
  p.session.Type("G");
  ASSERT_TRUE(winx::WaitUntil([&] { return !winx::Query({"xdotool", "search", "--class", "^host_probe$"}).empty(); }));
  x.reset();
  EXPECT_TRUE(p.session.WaitExit().has_value());
  EXPECT_EQ(p.session.SttyBefore(), p.session.SttyAfter());
  EXPECT_TRUE(p.session.WaitGone("probe adapter="));
}

}  // namespace
