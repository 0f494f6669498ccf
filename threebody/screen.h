// The small drawing helpers that every screen of vomber3 shares: yellow text, blue upper data
// windows, green lower menu windows, and the numbers in the parameter set's format.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/crt.h"
#include "console/numbers.h"
#include "threebody/parameters.h"

namespace threebody {

inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;

inline void OpenWindow(int top, int bottom, std::uint8_t background) {
  console::Window(1, top, 80, bottom);
  console::TextColor(kYellow);
  console::TextBackground(background);
  console::ClrScr();
}

inline void WriteAt(int column, int row, std::string_view text) {
  console::GotoXY(column, row);
  console::Write(text);
}

// "< >..." and the question mark of the menu key; the cursor waits behind it.
inline void WriteMenuPrompt(int column, int row) {
  WriteAt(column, row, "< >...");
  console::Write('?');
}

inline void WriteBlanks(int count) {
  for (int i = 0; i < count; ++i) console::Write(' ');
}

// Every real on the screens, the printout and a run's listing uses the parameter set's format.
inline console::String255 Num(real6::Real6 value) {
  return console::FormatReal(value, params.talfelt, params.taldec);
}

inline bool IsMenuExit(char key) { return key == kEnter || key == kEscape; }

}  // namespace threebody
