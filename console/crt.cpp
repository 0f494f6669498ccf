// The text console model: one 80x25 cell screen, the current window and colours, the cursor, the
// writing rules (wrap at the right edge, scroll below the last row), line input and the key queue
// with its pending scan code; a run's listing lines kept back until the cells can be presented
// or read. No OS calls: every wait goes through the attached host.
#include "console/crt.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "console/line_backlog.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "real6/plain_twins.h"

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
  LineBacklog backlog;       // listing lines not yet on the cells
  bool deferLines = !real6::kPlainTwins;
  bool linesListed = false;  // listing lines came since the host last could present
  bool frameNotDue = false;  // FrameDue said no, which holds until the next KeyWaiting
};

ConsoleState state;

// Until a host is attached the console still works as a model: nothing is presented, time
// stands still, the printer fails and no key comes (waiting for one is the caller's fault).
class DetachedHost final : public platform::Host {
 public:
  void AttachText(const platform::TextScreen*) override {}
  void AttachGraphics(const platform::Framebuffer*) override {}
  platform::GraphicsAdapter DetectGraphics() override { return platform::GraphicsAdapter::None; }
  void GraphicsModeChanged() override {}
  platform::KeyEvent WaitKey() override {
    throw std::logic_error("console: a key awaited with no host attached");
  }
  bool KeyWaiting() override { return false; }
  void Delay(std::uint16_t) override {}
  bool FrameDue() override { return false; }
  bool PrinterWrite(std::string_view) override { return false; }
  std::uint64_t TimeOfDayMicros() override { return 0; }
};
DetachedHost detachedHost;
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

// A listing line the plain way: formatted and written character by character.
void WriteNow(const ListingLine& line) {
  LineText text;
  line.format(line, text);
  for (char c : text.View()) PutChar(static_cast<std::uint8_t>(c));
  PutChar(13);
  PutChar(10);
}

// The rows a line of `length` characters takes from the window's left edge, the last one possibly
// empty: every wrap starts one, and the line feed at the end moves below the last.
int RowsOf(std::size_t length, int width) { return static_cast<int>(length) / width + 1; }

// Lines formatted at the latest bring-up, oldest first.
std::array<LineText, LineBacklog::kCapacity> formatted;

// The window's last rows from the lines first..kept-1 of the backlog, `rows` rows in all, at least
// the window's height: every row they show was scrolled in blank, so the window holds their last
// rows but one, then the blank row with the cursor.
void ShowLastRows(int first, int kept, int rows) {
  const Rect& w = state.window;
  const int width = w.right - w.left + 1;
  const int height = w.bottom - w.top + 1;
  const platform::TextCell blank{' ', state.fg, state.bg};
  int row = height - 1 - rows;  // window row of the next line's first row, from the top
  for (int i = first; i < kept; ++i) {
    const std::string_view text = formatted[static_cast<std::size_t>(i)].View();
    const int lineRows = RowsOf(text.size(), width);
    for (int part = 0; part < lineRows; ++part, ++row) {
      if (row < 0) continue;
      const std::size_t from = static_cast<std::size_t>(part) * static_cast<std::size_t>(width);
      const std::string_view chunk =
          text.substr(std::min(from, text.size()), static_cast<std::size_t>(width));
      int column = w.left;
      for (char c : chunk)
        state.screen.At(column++, w.top + row) = {static_cast<std::uint8_t>(c), state.fg, state.bg};
      for (; column <= w.right; ++column) state.screen.At(column, w.top + row) = blank;
    }
  }
  for (int column = w.left; column <= w.right; ++column) state.screen.At(column, w.bottom) = blank;
  state.screen.cursorColumn = w.left;
  state.screen.cursorRow = w.bottom;
}

// Puts the listing lines kept back onto the cells, as writing each at once would have left them.
// Only the lines from the end that fill the window are formatted; where fewer lines came since
// the bring-up before than the window has rows, some older rows may still show, and then all of
// them are written the plain way.
void BringUpToDate() {
  state.linesListed = false;
  state.frameNotDue = false;
  LineBacklog& b = state.backlog;
  if (b.Empty()) return;
  const Rect& w = state.window;
  const int width = w.right - w.left + 1;
  const int height = w.bottom - w.top + 1;
  const int kept = b.Kept();
  int first = kept;
  int rows = 0;
  while (first > 0 && rows < height) {
    --first;
    LineText& text = formatted[static_cast<std::size_t>(first)];
    text.Clear();
    b.At(first).format(b.At(first), text);
    rows += RowsOf(text.Size(), width);
  }
  // Each line takes a row at least, so the first line formatted starts at least this many rows
  // below the window's top as it stood: from there on every row was scrolled in blank.
  const std::uint64_t linesBefore = b.Total() - static_cast<std::uint64_t>(kept - first);
  const auto rowsBefore = static_cast<std::uint64_t>(b.StartRow()) + linesBefore;
  if (rows >= height && rowsBefore >= static_cast<std::uint64_t>(height)) {
    ShowLastRows(first, kept, rows);
    Changed();
  } else {
    // Nothing was dropped here: fewer lines came than the backlog keeps.
    for (int i = 0; i < kept; ++i) WriteNow(b.At(i));
  }
  b.Clear();
}

}  // namespace

void Attach(platform::Host& newHost) {
  host = &newHost;
  host->AttachText(&state.screen);
  ResetConsole();
}

// Whatever may reach the host brings the cells up to date first.
platform::Host& CurrentHost() {
  BringUpToDate();
  return *host;
}

const platform::TextScreen& Screen() {
  BringUpToDate();
  return state.screen;
}

void ResetConsole() {
  state.backlog.Clear();  // the whole screen is cleared below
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
  BringUpToDate();
  state.window = {left, top, right, bottom};
  state.screen.cursorColumn = left;
  state.screen.cursorRow = top;
  Changed();
}

// The lines kept back are written in the colours they came in.
void TextColor(std::uint8_t color) {
  BringUpToDate();
  state.fg = color & 0x0F;
}

// The old attribute byte holds three bits of background.
void TextBackground(std::uint8_t color) {
  BringUpToDate();
  state.bg = color & 0x07;
}

void ClrScr() {
  state.backlog.Clear();  // every cell they could touch is cleared
  state.linesListed = false;
  const Rect& w = state.window;
  for (int row = w.top; row <= w.bottom; ++row)
    for (int column = w.left; column <= w.right; ++column)
      state.screen.At(column, row) = {' ', state.fg, state.bg};
  state.screen.cursorColumn = w.left;
  state.screen.cursorRow = w.top;
  Changed();
}

void GotoXY(int column, int row) {
  BringUpToDate();
  const Rect& w = state.window;
  if (column < 1 || row < 1 || column > w.right - w.left + 1 || row > w.bottom - w.top + 1) return;
  state.screen.cursorColumn = w.left + column - 1;
  state.screen.cursorRow = w.top + row - 1;
  Changed();
}

int WhereX() {
  BringUpToDate();
  return state.screen.cursorColumn - state.window.left + 1;
}
int WhereY() {
  BringUpToDate();
  return state.screen.cursorRow - state.window.top + 1;
}

void Write(std::string_view text) {
  BringUpToDate();
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void Write(char c) {
  BringUpToDate();
  PutChar(static_cast<std::uint8_t>(c));
}

void WriteLn(std::string_view text) {
  Write(text);
  PutChar(13);
  PutChar(10);
}

void WriteLnLater(const ListingLine& line) {
  state.linesListed = true;
  LineBacklog& b = state.backlog;
  const platform::TextScreen& s = state.screen;
  const Rect& w = state.window;
  if (b.Empty()) {
    // Kept back only from the window's left edge, where the lines after it start too.
    if (!state.deferLines || s.cursorColumn != w.left || s.cursorRow < w.top ||
        s.cursorRow > w.bottom) {
      WriteNow(line);
      return;
    }
    b.Begin(s.cursorRow - w.top);
  }
  b.Add(line);
}

void DeferLines(bool on) {
  BringUpToDate();
  state.deferLines = on && !real6::kPlainTwins;
}

String255 ReadLine() {
  BringUpToDate();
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
  BringUpToDate();
  const platform::KeyEvent key = host->WaitKey();
  if (key.ch == 0) {
    state.scanPending = true;
    state.pendingScan = key.scan;
  }
  return static_cast<char>(key.ch);
}

// After listing lines, the host is asked whether it may present, and the cells are brought up
// to date where it may; a plain run asks nothing more than before.
bool KeyPressed() {
  if (state.scanPending) return true;
  if (state.linesListed && !state.frameNotDue && host->FrameDue()) BringUpToDate();
  state.frameNotDue = false;
  return host->KeyWaiting();
}

void Delay(std::uint16_t milliseconds) {
  if (state.linesListed) {
    if (milliseconds > 0 || host->FrameDue()) {
      BringUpToDate();
    } else {
      state.frameNotDue = true;
    }
  }
  host->Delay(milliseconds);
}

bool FrameDue() { return host->FrameDue(); }

bool DelaysPresent() { return host->DelaysPresent(); }

std::uint64_t QuietSteps() {
  if constexpr (real6::kPlainTwins) return 0;
  return state.scanPending ? 0 : host->QuietSteps();
}

void SkipQuietSteps(std::uint64_t steps) {
  if (steps > 0) host->SkipQuietSteps(steps);
}

std::uint64_t TimeOfDayMicros() { return host->TimeOfDayMicros(); }

void SetRunStatusSource(platform::RunStatusSource source) { host->SetRunStatusSource(source); }
void SetRunPlan(const platform::RunPlan& plan) { host->SetRunPlan(plan); }
void SetPictureSaver(platform::PictureSaver saver) { host->SetPictureSaver(saver); }
void SetBodyPlacesSource(platform::BodyPlacesSource source) { host->SetBodyPlacesSource(source); }
void SetPictureSource(platform::PictureSource source) { host->SetPictureSource(source); }

void NamePrinterJob(std::string_view title) { host->NamePrinterJob(title); }

void DiscardTypeahead() {
  BringUpToDate();
  state.scanPending = false;
  host->DiscardTypeahead();
}

}  // namespace console
