// The keys as the old keyboard delivered them: the character codes of the keys that have one,
// and the scan codes that follow a 0 for keys without a character.
#pragma once

#include <cstdint>

namespace platform {

// One key as the old keyboard delivered it: a character, or 0 and a scan code.
struct KeyEvent {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Character codes of keys with a name of their own.
namespace key {
inline constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;
}  // namespace key

// Old scan codes of keys that have no character.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
// Keys the old programs never read; the system host takes them itself (fullscreen, picture,
// the bodies' marks, printed picture, the plain picture) - all but Ctrl+F11, which opens the
// programs' set-up view from their main menus.
inline constexpr std::uint8_t kF11 = 133, kF12 = 134, kShiftF11 = 135, kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137, kCtrlF12 = 138;
}  // namespace scan

}  // namespace platform
