// The window, writing and prompt helpers of the text screens, and the loop every screen's menu
// runs until ENTER or Escape.
#include "screens/layout.h"

#include "console/crt.h"

namespace screens {

void OpenWindow(int top, int bottom, std::uint8_t background) {
  console::Window(1, top, 80, bottom);
  console::TextColor(kYellow);
  console::TextBackground(background);
  console::ClrScr();
}

void WriteAt(int column, int row, std::string_view text) {
  console::GotoXY(column, row);
  console::Write(text);
}

void WriteMenuPrompt(int column, int row) {
  WriteAt(column, row, "< >...");
  console::Write('?');
}

void WriteBlanks(int count) {
  for (int i = 0; i < count; ++i) console::Write(' ');
}

void RunMenu(void (*draw)(), void (*act)(char key)) {
  for (;;) {
    draw();
    const char key = console::ReadKey();
    act(key);
    if (IsMenuExit(key)) return;
  }
}

}  // namespace screens
