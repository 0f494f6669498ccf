// The user's terminal through ncursesw, kept thin: it presents a grid of cells built from our
// 80x25 text model (or the braille picture of the framebuffer) with minimal updates, and turns
// the terminal's input into old key codes. Windows, wrapping and line input live in the models.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"

namespace platform {

// True when the terminfo entry of $TERM exists; `colours` gets its number of colours. Does not
// take the terminal over (setupterm only).
bool ProbeTerminfo(int fd, int& colours);
// A string capability of the current terminal; empty when it has none.
std::string TerminfoString(const char* name);

// How the current terminal's title is set (through its status line, or as xterm does), and
// whether it keeps a stack of titles to restore the old one from; empty when it has no title.
struct TitleSequences {
  std::string start;
  std::string end;
  bool stack = false;
};
TitleSequences TerminfoTitle();

class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes the terminal over: locale (C.UTF-8 for characters when the locale is not UTF-8), raw
  // input without echo, keypad decoding with a 25 ms Esc delay. `term` null: $TERM.
  bool Open(std::FILE* out, std::FILE* in, const char* term = nullptr);
  // Gives the terminal back as it was; harmless when not open.
  void Close();
  bool IsOpen() const;

  int Columns() const;
  int Rows() const;
  bool Colours16() const;
  // Leave the alternate screen, show the cursor, reset attributes, the old title back: for the
  // crash path.
  std::string ResetSequence() const;

  // Sets the terminal's title (UTF-8) where it has one; the old title comes back at Close on
  // terminals that keep a stack of titles.
  void SetTitle(std::string_view utf8Title);

  // Takes the size from the terminal (after SIGWINCH), or sets it (for a terminal on a file).
  void ResizeToTerminal();
  void Resize(int columns, int rows);

  // Draws what differs from what the terminal shows; one refresh.
  void PresentText(const TextScreen& text);
  // The braille picture; each of `places` (when given) as a full cell in its colour.
  void PresentGraphics(const Framebuffer& framebuffer, const BodyPlaces* places = nullptr);

  // While the text screen does not fit, the notice also offers the window (Enter opens it); a key
  // taking the offer is kept for TakeWindowRequest.
  void OfferWindow(bool offer);
  bool TooSmall() const;
  bool TakeWindowRequest();

  // Drains the terminal's input into `keys`. False when Ctrl+C was typed (the break key). Keys
  // typed while the text screen does not fit (the notice shows instead) are dropped, since they
  // would act on a screen nobody sees.
  bool ReadInput(std::vector<KeyEvent>& keys);

 private:
  bool ReadKeys(std::vector<KeyEvent>& keys);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
