// The fixture of both programs' screen tests: a scripted host attached to the console and the
// graphics device, the program's defaults set, and helpers that read whole rows of the screen.
// Program names the program: a struct with a static SetDefaults().
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "console/crt.h"
#include "platform/hosts/scripted_host.h"
#include "plot/graph.h"

namespace vomber::test {

template <typename Program>
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::Attach(host);
    plot::Attach(host);
    Program::SetDefaults();
  }

  // Runs a screen until the key script runs out, so the screen shows what the last wait showed.
  template <typename Screen>
  void RunUntilScriptEnds(Screen screen) {
    try {
      screen();
      ADD_FAILURE() << "the screen returned before the script ran out";
    } catch (const platform::ScriptExhausted&) {
    }
  }

  // Runs a screen that must return before the script runs out.
  template <typename Screen>
  void RunToReturn(Screen screen) {
    try {
      screen();
    } catch (const platform::ScriptExhausted&) {
      ADD_FAILURE() << "the script ran out before the screen returned";
    }
  }

  platform::ScriptedHost host;
};

// The 80 characters of a screen row.
inline std::string Row(int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column)
    text += static_cast<char>(console::Screen().At(column, row).ch);
  return text;
}

// A row as it should read: the text at its column, blanks elsewhere.
inline std::string Expected(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string text(80, ' ');
  for (const auto& [column, part] : parts) text.replace(column - 1, part.size(), part);
  return text;
}

inline std::string Blank() { return std::string(80, ' '); }

// Every row of a screen range, joined by line feeds, for a readable failure message.
inline std::string Rows(int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) text += Row(row) + "\n";
  return text;
}

inline std::string BlankRows(int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) text += Blank() + "\n";
  return text;
}

inline std::uint8_t Fg(int column, int row) { return console::Screen().At(column, row).fg; }
inline std::uint8_t Bg(int column, int row) { return console::Screen().At(column, row).bg; }

}  // namespace vomber::test
