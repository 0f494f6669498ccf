// The layout every text screen of both programs follows: yellow text, blue upper data windows,
// green lower menu windows, texts written at a place, the "< >...?" menu prompt, the menu loop.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keys.h"

namespace screens {

inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr char kEnter = static_cast<char>(platform::key::kEnter);
inline constexpr char kEscape = static_cast<char>(platform::key::kEscape);
inline constexpr char kSpace = static_cast<char>(platform::key::kSpace);

// A window across the whole width, yellow on the background, cleared.
void OpenWindow(int top, int bottom, std::uint8_t background);
void WriteAt(int column, int row, std::string_view text);
// "< >..." and the question mark of the menu key; the cursor waits behind it.
void WriteMenuPrompt(int column, int row);
void WriteBlanks(int count);

inline bool IsMenuExit(char key) { return key == kEnter || key == kEscape; }

// A screen's menu: draw shows the screen and its menu, act does what a key asks; ENTER and
// Escape end the loop after act has seen them.
void RunMenu(void (*draw)(), void (*act)(char key));

}  // namespace screens
