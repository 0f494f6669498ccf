// The ncursesw terminal: a back grid composed from the models, a front grid of what the terminal
// shows, and only the differing cells sent, in one refresh. Colour pairs are made as needed.
#include "platform/terminal/terminal.h"
#include "platform/keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>
#include <string_view>

#include "platform/cp865.h"
#include "platform/terminal/braille.h"

namespace platform {
namespace {

// The PC's colour order (blue before red) to the terminal's.
constexpr std::array<short, 8> kPcToAnsi = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr std::string_view kTooSmall = "Terminalen skal v\u00e6re mindst 80x25 tegn";
constexpr std::string_view kWindowOffer = "Tast Enter for at \u00e5bne programmet i et vindue";

struct Shown {
  char32_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Shown&, const Shown&) = default;
};

char32_t Displayable(std::uint8_t byte) {
  return byte < 32 || byte == 127 ? U' ' : Cp865ToUnicode(byte);
}


}  // namespace

struct Terminal::Impl {
  SCREEN* screen = nullptr;
  std::FILE* out = nullptr;
  int columns = 80;
  int rows = 25;
  bool colours = false;
  bool colours16 = false;
  std::vector<Shown> back;
  std::vector<Shown> front;
  bool frontValid = false;
  std::array<short, 256> pairOf{};  // fg * 16 + bg -> colour pair, 0 = not made yet
  int nextPair = 1;
  std::string reset;
  BrailleRenderer braille;
  bool textShown = true;  // the last presentation was the text screen (or the notice)
  bool windowOffered = false;
  bool windowRequested = false;
  TitleSequences title;
  std::string pushTitle;  // sent at Open where the terminal keeps a stack of titles
  std::string popTitle;   // sent at Close to bring the old title back

  bool TooSmall() const { return columns < kTextColumns || rows < kTextRows; }

  void Send(std::string_view bytes) const {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fflush(out);
  }

  void SizeGrids() {
    const std::size_t n = static_cast<std::size_t>(columns) * rows;
    back.assign(n, Shown{});
    front.assign(n, Shown{});
    frontValid = false;
  }

  short Pair(int fg, int bg) {
    if (!colours) return 0;
    const int key = fg * 16 + bg;
    if (pairOf[key] == 0 && nextPair < COLOR_PAIRS) {
      const auto ansi = [](int c) { return static_cast<short>(kPcToAnsi[c & 7] + (c & 8)); };
      init_pair(static_cast<short>(nextPair), ansi(fg), ansi(bg));
      pairOf[key] = static_cast<short>(nextPair++);
    }
    return pairOf[key];
  }

  void Put(int row, int column, const Shown& cell) {
    int fg = cell.fg & 15;
    int bg = cell.bg & 15;
    attr_t attr = A_NORMAL;
    if (!colours16) {
      if (fg >= 8) {
        fg -= 8;
        attr |= A_BOLD;
      }
      bg &= 7;
    }
    const wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attr, Pair(fg, bg), nullptr);
    mvadd_wch(row, column, &cc);
  }

  // Sends the cells of `back` that differ from `front`, places the cursor, refreshes once.
  void Flush(int cursorRow, int cursorColumn) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const std::size_t i = static_cast<std::size_t>(r) * columns + c;
        if (frontValid && back[i] == front[i]) continue;
        Put(r, c, back[i]);
        front[i] = back[i];
      }
    }
    frontValid = true;
    if (cursorRow >= 0) {
      curs_set(1);
      move(cursorRow, cursorColumn);
    } else {
      curs_set(0);
    }
    wnoutrefresh(stdscr);
    doupdate();
  }

  void Blank() { std::fill(back.begin(), back.end(), Shown{' ', 7, 0}); }
};

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {}
Terminal::~Terminal() { Close(); }

bool Terminal::Open(std::FILE* out, std::FILE* in, const char* term) {
  if (impl_->screen) return true;
  // Only the character handling follows the user: numbers must keep their decimal point.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  std::fflush(out);
  impl_->screen = newterm(term, out, in);
  if (!impl_->screen) return false;
  impl_->out = out;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  // Ctrl+F11 as xterm-like terminals send it, for the entries that have no kf35 (tmux's, screen's).
  if (key_defined("\x1b[23;5~") == 0) define_key("\x1b[23;5~", KEY_F(35));
  impl_->colours = has_colors() && start_color() == OK;
  impl_->colours16 = impl_->colours && COLORS >= 16;
  impl_->title = TerminfoTitle();
  // The old title back from the terminal's stack; a terminal with a real status line has it
  // switched off again, as it most likely was.
  impl_->pushTitle = impl_->title.stack ? "\x1b[22;0t" : "";
  impl_->popTitle = impl_->title.stack ? "\x1b[23;0t"
                    : impl_->title.start.empty() ? ""
                                                 : TerminfoString("dsl");
  impl_->reset = TerminfoString("sgr0") + TerminfoString("cnorm") + TerminfoString("rmkx") +
                 TerminfoString("rmcup") + impl_->popTitle;
  impl_->Send(impl_->pushTitle);
  impl_->columns = COLS;
  impl_->rows = LINES;
  ResizeToTerminal();
  impl_->SizeGrids();
  return true;
}

void Terminal::Close() {
  if (!impl_->screen) return;
  endwin();
  impl_->Send(impl_->popTitle);
  delscreen(impl_->screen);
  impl_->screen = nullptr;
  impl_->pairOf.fill(0);
  impl_->nextPair = 1;
}

bool Terminal::IsOpen() const { return impl_->screen != nullptr; }
int Terminal::Columns() const { return impl_->columns; }
int Terminal::Rows() const { return impl_->rows; }
bool Terminal::Colours16() const { return impl_->colours16; }
std::string Terminal::ResetSequence() const { return impl_->reset; }

void Terminal::SetTitle(std::string_view utf8Title) {
  if (!impl_->screen || impl_->title.start.empty()) return;
  std::string bytes = impl_->title.start;
  for (const char c : utf8Title)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) bytes += c;  // nothing that ends it early
  bytes += impl_->title.end;
  impl_->Send(bytes);
}

void Terminal::ResizeToTerminal() {
  winsize size{};
  if (ioctl(fileno(impl_->out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    Resize(size.ws_col, size.ws_row);
  }
}

void Terminal::Resize(int columns, int rows) {
  if (!impl_->screen) return;
  resize_term(rows, columns);
  impl_->columns = columns;
  impl_->rows = rows;
  impl_->SizeGrids();
  clearok(curscr, TRUE);  // whatever the terminal shows now is unknown
}

void Terminal::PresentText(const TextScreen& text) {
  if (!impl_->screen) return;
  Impl& t = *impl_;
  t.Blank();
  t.textShown = true;
  if (t.TooSmall()) {
    // Too small for the screen: a notice until it is enlarged.
    const auto line = [&](int row, std::string_view notice) {
      const std::string cp865 = Utf8ToCp865(notice);
      for (int i = 0; i < static_cast<int>(cp865.size()) && i < t.columns && row < t.rows; ++i) {
        t.back[static_cast<std::size_t>(row) * t.columns + i] = {Displayable(static_cast<std::uint8_t>(cp865[i])), 15, 0};
      }
    };
    line(0, kTooSmall);
    if (t.windowOffered) line(2, kWindowOffer);
    t.Flush(-1, 0);
    return;
  }
  for (int r = 0; r < kTextRows; ++r) {
    for (int c = 0; c < kTextColumns; ++c) {
      const TextCell& cell = text.cells[r * kTextColumns + c];
      t.back[static_cast<std::size_t>(r) * t.columns + c] = {Displayable(cell.ch), cell.fg, cell.bg};
    }
  }
  const int row = std::clamp(text.cursorRow, 1, kTextRows) - 1;
  const int column = std::clamp(text.cursorColumn, 1, kTextColumns) - 1;
  t.Flush(row, column);
}

void Terminal::PresentGraphics(const Framebuffer& framebuffer, const BodyPlaces* places) {
  if (!impl_->screen) return;
  Impl& t = *impl_;
  t.textShown = false;
  const BrailleLayout layout = FitBraille(t.columns, t.rows);
  t.braille.Render(framebuffer, layout);
  if (places) t.braille.MarkPlaces(framebuffer, layout, *places);
  t.braille.PlaceLabels(framebuffer, layout);
  t.Blank();
  const auto& cells = t.braille.Cells();
  for (int r = 0; r < layout.rows; ++r) {
    const std::size_t line = static_cast<std::size_t>(layout.originRow + r) * t.columns + layout.originColumn;
    for (int c = 0; c < layout.columns; ++c) {
      const BrailleCell& cell = cells[static_cast<std::size_t>(r) * layout.columns + c];
      if (cell.dots != 0) t.back[line + c] = {static_cast<char32_t>(0x2800 + cell.dots), cell.color, 0};
    }
  }
  for (const LabelGlyph& g : t.braille.Labels()) {
    const std::size_t i = static_cast<std::size_t>(layout.originRow + g.row) * t.columns + layout.originColumn + g.column;
    t.back[i] = {Displayable(g.ch), g.color, 0};
  }
  t.Flush(-1, 0);
}


// ---------------------------------------------------------------------------------------------
// Input

namespace {

// A key without a character: its old scan code, or 0 when the old keyboard had no such key.
std::uint8_t ScanOf(int key) {
  if (key >= KEY_F(1) && key <= KEY_F(10)) return static_cast<std::uint8_t>(scan::kF1 + key - KEY_F(1));
  if (key == KEY_F(11)) return scan::kF11;
  if (key == KEY_F(12)) return scan::kF12;
  if (key == KEY_F(23)) return scan::kShiftF11;  // terminfo names the shifted F11 F23
  if (key == KEY_F(24)) return scan::kShiftF12;  // and the shifted F12 F24
  if (key == KEY_F(35)) return scan::kCtrlF11;   // Ctrl+F11 F35
  if (key == KEY_F(36)) return scan::kCtrlF12;   // and Ctrl+F12 F36
  switch (key) {
    case KEY_HOME: return scan::kHome;
    case KEY_UP: return scan::kUp;
    case KEY_PPAGE: return scan::kPgUp;
    case KEY_LEFT: return scan::kLeft;
    case KEY_RIGHT: return scan::kRight;
    case KEY_END: return scan::kEnd;
    case KEY_DOWN: return scan::kDown;
    case KEY_NPAGE: return scan::kPgDn;
    case KEY_IC: return scan::kIns;
    case KEY_DC: return scan::kDel;
    default: return 0;
  }
}

}  // namespace

bool Terminal::ReadInput(std::vector<KeyEvent>& keys) {
  if (!impl_->screen) return true;
  const std::size_t before = keys.size();
  const bool ok = ReadKeys(keys);
  if (impl_->textShown && impl_->TooSmall()) {
    for (std::size_t i = before; i < keys.size(); ++i)
      if (impl_->windowOffered && keys[i] == KeyEvent{key::kEnter, 0}) impl_->windowRequested = true;
    keys.resize(before);
  }
  return ok;
}

void Terminal::OfferWindow(bool offer) { impl_->windowOffered = offer; }

bool Terminal::TooSmall() const { return impl_->screen != nullptr && impl_->TooSmall(); }

bool Terminal::TakeWindowRequest() {
  const bool asked = impl_->windowRequested;
  impl_->windowRequested = false;
  return asked;
}

bool Terminal::ReadKeys(std::vector<KeyEvent>& keys) {
  wint_t wch = 0;
  for (;;) {
    const int rc = get_wch(&wch);
    if (rc == ERR) return true;
    if (rc == KEY_CODE_YES) {
      const int key = static_cast<int>(wch);
      if (key == KEY_ENTER) {
        keys.push_back({key::kEnter, 0});
      } else if (key == KEY_BACKSPACE) {
        keys.push_back({key::kBackspace, 0});
      } else if (const std::uint8_t s = ScanOf(key); s != 0) {
        keys.push_back({0, s});
      }
      continue;
    }
    if (wch == 3) return false;  // Ctrl+C: the break key
    if (wch == 0) continue;      // Ctrl+Space: a 0 would read as the start of a scan code
    if (wch == 127) {
      keys.push_back({key::kBackspace, 0});  // most terminals send DEL for Backspace
    } else if (wch < 128) {
      keys.push_back({static_cast<std::uint8_t>(wch), 0});
    } else if (const int byte = UnicodeToCp865(static_cast<char32_t>(wch)); byte >= 0) {
      keys.push_back({static_cast<std::uint8_t>(byte), 0});
    }
  }
}

}  // namespace platform
