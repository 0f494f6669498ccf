// The text console model: one 80x25 cell screen, the current window and colours, the cursor, the
// writing rules (wrap at the right edge, scroll below the last row), line input and the key queue
// with its pending scan code. No OS calls: every wait goes through the attached host.
#include "console/crt.h"

#include "platform/scripted_host.h"
#include "platform/keys.h"

namespace console {

namespace {

struct Rect {
  int left = 1;
  int top = 1;
  int right = platform::kTextColumns;
  int bottom = platform::kTextRows;
};

struct ConsoleState {
  platform::TextScreen screen;
  Rect window;
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool scanPending = false;  // ReadKey gave 0; the scan code comes next
  std::uint8_t pendingScan = 0;
};

ConsoleState state;

// Until a host is attached the console still works as a model; waits then find no keys.
platform::ScriptedHost detachedHost;
platform::Host* host = &detachedHost;

constexpr std::size_t kMaxLineLength = 126;

void Changed() { ++state.screen.version; }

void ScrollUp() {
  const Rect& w = state.window;
  for (int row = w.top; row < w.bottom; ++row)
    for (int column = w.left; column <= w.right; ++column)
      state.screen.At(column, row) = state.screen.At(column, row + 1);
  for (int column = w.left; column <= w.right; ++column)
    state.screen.At(column, w.bottom) = {' ', state.fg, state.bg};
}

void NextRow() {
  if (state.screen.cursorRow < state.window.bottom) {
    ++state.screen.cursorRow;
  } else {
    ScrollUp();
  }
}

void PutChar(std::uint8_t c) {
  platform::TextScreen& s = state.screen;
  switch (c) {
    case 7:  // the bell has no sound here
      return;
    case platform::key::kBackspace:
      if (s.cursorColumn > state.window.left) --s.cursorColumn;
      break;
    case 10:
      NextRow();
      break;
    case platform::key::kEnter:
      s.cursorColumn = state.window.left;
      break;
    default:
      s.At(s.cursorColumn, s.cursorRow) = {c, state.fg, state.bg};
      if (++s.cursorColumn > state.window.right) {
        s.cursorColumn = state.window.left;
        NextRow();
      }
      break;
  }
  Changed();
}

// Takes back the last echoed character of a line, also when the echo had wrapped to a new row.
void EraseEcho() {
  platform::TextScreen& s = state.screen;
  if (s.cursorColumn > state.window.left) {
    --s.cursorColumn;
  } else if (s.cursorRow > state.window.top) {
    --s.cursorRow;
    s.cursorColumn = state.window.right;
  } else {
    return;
  }
  s.At(s.cursorColumn, s.cursorRow) = {' ', state.fg, state.bg};
  Changed();
}

}  // namespace

void Attach(platform::Host& newHost) {
  host = &newHost;
  host->AttachText(&state.screen);
  ResetConsole();
}

platform::Host& CurrentHost() { return *host; }

const platform::TextScreen& Screen() { return state.screen; }

void ResetConsole() {
  state.window = Rect{};
  state.fg = 7;
  state.bg = 0;
  state.scanPending = false;
  state.pendingScan = 0;
  ClrScr();
}

void Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > platform::kTextColumns || bottom > platform::kTextRows ||
      left > right || top > bottom)
    return;
  state.window = {left, top, right, bottom};
  state.screen.cursorColumn = left;
  state.screen.cursorRow = top;
  Changed();
}

void TextColor(std::uint8_t color) { state.fg = color & 0x0F; }

// The old attribute byte holds three bits of background.
void TextBackground(std::uint8_t color) { state.bg = color & 0x07; }

void ClrScr() {
  const Rect& w = state.window;
  for (int row = w.top; row <= w.bottom; ++row)
    for (int column = w.left; column <= w.right; ++column)
      state.screen.At(column, row) = {' ', state.fg, state.bg};
  state.screen.cursorColumn = w.left;
  state.screen.cursorRow = w.top;
  Changed();
}

void GotoXY(int column, int row) {
  const Rect& w = state.window;
  if (column < 1 || row < 1 || column > w.right - w.left + 1 || row > w.bottom - w.top + 1) return;
  state.screen.cursorColumn = w.left + column - 1;
  state.screen.cursorRow = w.top + row - 1;
  Changed();
}

int WhereX() { return state.screen.cursorColumn - state.window.left + 1; }
int WhereY() { return state.screen.cursorRow - state.window.top + 1; }

void Write(std::string_view text) {
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void Write(char c) { PutChar(static_cast<std::uint8_t>(c)); }

void WriteLn(std::string_view text) {
  Write(text);
  PutChar(13);
  PutChar(10);
}

String255 ReadLine() {
  String255 line;
  for (;;) {
    const platform::KeyEvent key = host->WaitKey();
    if (key.ch == 0) continue;  // a key without a character (arrows, function keys)
    if (key.ch == platform::key::kEnter) break;
    if (key.ch == platform::key::kBackspace) {
      if (!line.empty()) {
        line = line.view().substr(0, line.size() - 1);
        EraseEcho();
      }
    } else if (key.ch == platform::key::kEscape) {
      for (; !line.empty(); line = line.view().substr(0, line.size() - 1)) EraseEcho();
    } else if (key.ch >= platform::key::kSpace && line.size() < kMaxLineLength) {
      line.push_back(static_cast<char>(key.ch));
      PutChar(key.ch);
    }
  }
  PutChar(13);
  PutChar(10);
  return line;
}

char ReadKey() {
  if (state.scanPending) {
    state.scanPending = false;
    return static_cast<char>(state.pendingScan);
  }
  const platform::KeyEvent key = host->WaitKey();
  if (key.ch == 0) {
    state.scanPending = true;
    state.pendingScan = key.scan;
  }
  return static_cast<char>(key.ch);
}

bool KeyPressed() { return state.scanPending || host->KeyWaiting(); }

void Delay(std::uint16_t milliseconds) { host->Delay(milliseconds); }

bool FrameDue() { return host->FrameDue(); }

std::uint64_t QuietSteps() { return state.scanPending ? 0 : host->QuietSteps(); }

void SkipQuietSteps(std::uint64_t steps) {
  if (steps > 0) host->SkipQuietSteps(steps);
}

std::uint64_t TimeOfDayMicros() { return host->TimeOfDayMicros(); }

void SetRunStatusSource(platform::RunStatusSource source) { host->SetRunStatusSource(source); }
void SetPictureSaver(platform::PictureSaver saver) { host->SetPictureSaver(saver); }

}  // namespace console
