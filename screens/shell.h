// The parts of the two programs' shells that are the same: the graphics start check, the main
// menu's loop, the exit question and the start sequence that ties them together.
#pragma once

#include <cstdint>
#include <string_view>

namespace screens {

// Starts the graphics device once and records its background colour in bkcol; false (after the
// error line at the cursor) when it cannot be started.
bool CheckGraphics(std::uint8_t& bkcol);

// The texts by which the two main menus differ; the keys of the run and the other items are
// the same.
struct MainMenuTexts {
  std::string_view title;   // row 1, from column 10
  std::string_view credit;  // row 3, from column 5: what the program simulates
  std::string_view data1;   // row 11, item <2>
  std::string_view data2;   // row 13, item <3>
  std::string_view extra;   // row 19, one more item; empty for none
  std::string_view docs;    // row 25, the documentation files to read
};

void DrawMainMenu(const MainMenuTexts& texts);

// The main menu: drawn, one key, the screen cleared, then dispatch, until ESC. Ctrl+F11 (a 0 and
// a scan code the old keyboard never delivered) calls setupView instead, and while the menu waits
// the hosts show a control that types it; every other key, the two of a scan key included, goes
// to dispatch as it always did.
void RunMainMenu(const MainMenuTexts& texts, void (*dispatch)(char key), void (*setupView)());

// "Vil du forlade programmet? (j/n) " and one line; answer gets its first character (a carriage
// return for an empty line). True for "j" or "J".
bool ConfirmExit(char& answer);

// What the start sequence of a program calls.
struct Shell {
  void (*setDefaults)();  // null: the parameter set is already filled
  bool (*checkGraphics)();
  void (*mainMenu)();
  bool (*confirmExit)();
};

// Defaults, the start check, then the main menu until the exit is confirmed; the exit code.
int RunProgram(const Shell& shell);

}  // namespace screens
