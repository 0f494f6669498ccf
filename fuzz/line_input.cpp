// Fuzz target: line input and the edit routines driven by a key script on the scripted host, in
// a window of any size and place. Nothing outside the window may change, the cursor stays inside
// it, and what is read or stored is what the rules allow.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/crt.h"
#include "console/edit.h"
#include "console/numbers.h"
#include "fuzz/check.h"
#include "platform/hosts/scripted_host.h"
#include "real6/extended.h"

namespace {

platform::ScriptedHost host;

struct Box {
  int left, top, right, bottom;
  bool Holds(int column, int row) const {
    return column >= left && column <= right && row >= top && row <= bottom;
  }
};

// The script: byte 0xE0 and the next make a key without a character (0, scan code); every other
// byte is a key of that character.
void TypeScript(std::string_view keys) {
  host.ClearKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto key = static_cast<std::uint8_t>(keys[i]);
    if (key == 0xE0 && i + 1 < keys.size()) {
      host.Press({0, static_cast<std::uint8_t>(keys[++i])});
    } else {
      host.Press({key, 0});
    }
  }
}

void CheckOutsideUntouched(const Box& box, const platform::TextScreen& before) {
  const platform::TextScreen& screen = console::Screen();
  for (int row = 1; row <= platform::kTextRows; ++row)
    for (int column = 1; column <= platform::kTextColumns; ++column)
      if (!box.Holds(column, row)) FUZZ_CHECK(screen.At(column, row) == before.At(column, row));
  FUZZ_CHECK(box.Holds(screen.cursorColumn, screen.cursorRow));
}

}  // namespace

// Byte 0 chooses the routine, bytes 1-4 the window, bytes 5-6 the cursor in it; the rest are keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  static bool attached = false;
  if (!attached) {
    console::Attach(host);
    attached = true;
  }
  console::ResetConsole();
  console::Write(std::string(platform::kTextColumns * platform::kTextRows - 1, '#'));
  Box box;
  box.left = 1 + data[1] % platform::kTextColumns;
  box.right = box.left + data[3] % (platform::kTextColumns - box.left + 1);
  box.top = 1 + data[2] % platform::kTextRows;
  box.bottom = box.top + data[4] % (platform::kTextRows - box.top + 1);
  console::Window(box.left, box.top, box.right, box.bottom);
  console::TextColor(static_cast<std::uint8_t>(data[0] >> 4));
  console::GotoXY(1 + data[5] % (box.right - box.left + 1), 1 + data[6] % (box.bottom - box.top + 1));
  const platform::TextScreen before = console::Screen();
  TypeScript(std::string_view(reinterpret_cast<const char*>(data + 7), size - 7));

  try {
    switch (data[0] % 5) {
      case 0: {
        const console::String255 line = console::ReadLine();
        FUZZ_CHECK(line.size() <= 126);
        for (const char c : line.view()) FUZZ_CHECK(static_cast<std::uint8_t>(c) >= 32);
        break;
      }
      case 1: {
        real6::Real6 value = 2.5_ext;
        console::InputReal("Reelt tal", value);
        FUZZ_CHECK(real6::Usable(value));
        break;
      }
      case 2: {
        std::int8_t value = -3;
        console::InputByte("Byte", value);
        break;
      }
      case 3: {
        std::uint8_t value = 200;
        console::InputByte("Byte", value);
        break;
      }
      default: {
        std::uint16_t value = 1000;
        console::InputWord("Ord", value);
        break;
      }
    }
  } catch (const platform::ScriptExhausted&) {
    // A script that never ends the input: where the routine stands is checked all the same.
  }
  CheckOutsideUntouched(box, before);
  return 0;
}
