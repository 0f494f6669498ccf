// The system host: the terminal (taken over at the first presentation), the desktop window, the
// braille picture, the print service, the clocks and the signals, behind the Host interface.
// Presentation is paced: at most one frame per frame period, and whenever the program waits.
#include "platform/hosts/system_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cp865.h"
#include "platform/key_queue.h"
#include "platform/print/print_service.h"
#include "platform/hosts/settings.h"
#include "platform/hosts/run_watch.h"
#include "platform/signals.h"
#include "platform/hosts/status_title.h"
#include "platform/hosts/tempo.h"
#include "platform/terminal/terminal.h"
#include "platform/window/overlay.h"
#include "platform/window/window.h"

namespace platform {
namespace {

constexpr int kWindowPumpMs = 10;  // how often the window's events are pumped while waiting
constexpr int kPaceWaitMs = 50;    // a paced run's wait is split so, for the title and the keys

class SystemHost;
SystemHost* gLiveHost = nullptr;  // for the atexit path: a program may end with exit()

class SystemHost final : public Host {
 public:
  SystemHost(std::string_view programName, int colours, std::FILE* out, std::FILE* in, const char* term,
             bool window, double tempo = kFreeTempo, std::string settingsPath = {}, bool windowOnly = false)
      : name_(programName), colours_(colours), out_(out), in_(in), term_(term), windowAllowed_(window),
        windowOnly_(windowOnly), printer_(name_), watch_(name_, tempo), savedTempo_(tempo),
        settingsPath_(std::move(settingsPath)) {
    incoming_.reserve(64);
    gLiveHost = this;
  }
  ~SystemHost() override {
    Shutdown();
    gLiveHost = nullptr;
  }

  void AttachText(const TextScreen* text) override { text_ = text; }
  void AttachGraphics(const Framebuffer* graphics) override { graphics_ = graphics; }
  GraphicsAdapter DetectGraphics() override;
  void GraphicsModeChanged() override { dirty_ = true; }
  KeyEvent WaitKey() override;
  bool KeyWaiting() override;
  void Delay(std::uint16_t milliseconds) override;
  bool FrameDue() override;
  std::uint64_t QuietSteps() override;
  void SkipQuietSteps(std::uint64_t steps) override { quietBudget_.Stepped(steps); }
  bool PrinterWrite(std::string_view bytes) override;
  void NamePrinterJob(std::string_view title) override { printer_.NameJob(std::string(title)); }
  void DiscardTypeahead() override;
  std::uint64_t TimeOfDayMicros() override { return WallClockMicros(); }
  void SetRunStatusSource(RunStatusSource source) override;
  void SetPictureSaver(PictureSaver saver) override { saver_ = saver; }
  void SetBodyPlacesSource(BodyPlacesSource source) override { watch_.SetPlacesSource(source); }
  void SetPictureSource(PictureSource source) override { pictureSource_ = source; }

  // A note for the title from the start on (a settings file that was left out).
  void NoteAtStart(std::string note) { title_.Note(std::move(note), MonotonicNanos()); }

  // Gives everything back; writes the text left on the screen when the terminal was never
  // taken over. Harmless to call twice. On the way out through exit() the window is left to the
  // OS: exit() may come from the window system's own fatal error, when touching it again hangs.
  void Shutdown(bool closeWindow = true);

 private:
  bool Changed() const;
  void Present();
  void PresentInWindowOnly(bool graphics);
  void OfferTheWindowIfTooSmall();
  void MoveToTheWindow();
  const Framebuffer* WindowPicture() const;
  void SavePictureIfAsked();
  void PrintPictureIfAsked();
  void UpdateTitle();
  void TakeHostKeys();
  bool TakeTempoKey(KeyEvent key);
  void PaceRun(bool presented);
  void RememberTempo();
  void TakeOver();
  void Wait(int timeoutMs);
  void Drain();
  [[noreturn]] void EndProgram();
  void WriteTextLeftOnScreen() const;

  std::string name_;
  int colours_ = 0;
  std::FILE* out_ = stdout;
  std::FILE* in_ = stdin;
  const char* term_ = nullptr;  // null: $TERM
  bool windowAllowed_ = true;
  // No terminal: the window shows the text screens too and gives every key.
  bool windowOnly_ = false;
  Framebuffer textPicture_;  // the text screen drawn in the programs' font, for the window
  bool windowOfferAsked_ = false;  // whether a display is at hand was asked for the notice
  const TextScreen* text_ = nullptr;
  const Framebuffer* graphics_ = nullptr;
  bool detected_ = false;
  GraphicsAdapter adapter_ = GraphicsAdapter::None;
  Terminal terminal_;
  bool takenOver_ = false;
  bool shutDown_ = false;
  std::unique_ptr<DesktopWindow> window_;
  PrintService printer_;
  Pacer pacer_;
  QuietBudget quietBudget_;
  KeyQueue queue_;
  std::vector<KeyEvent> incoming_;
  // What was presented last.
  bool dirty_ = true;
  std::uint64_t textVersion_ = 0;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  std::uint64_t graphicsVersion_ = 0;
  bool graphicsShown_ = false;
  // Outside the old screens: the title, and the pictures that F12 and Shift+F12 ask for.
  // The run's status, tempo and title and the bodies' marks; the user's settings file remembers
  // a tempo set by key.
  RunWatch watch_;
  RunTempo& tempo_ = watch_.Tempo();
  StatusTitle& title_ = watch_.Title();
  const BodyPlaces& places_ = watch_.Places();
  PictureSaver saver_ = nullptr;
  PictureSource pictureSource_ = nullptr;
  double savedTempo_ = kFreeTempo;
  std::string settingsPath_;
  bool pictureAsked_ = false;
  bool plainPictureAsked_ = false;  // Ctrl+F12: the picture without what the window adds
  bool printAsked_ = false;
};

GraphicsAdapter SystemHost::DetectGraphics() {
  if (detected_) return adapter_;
  detected_ = true;
  if (windowOnly_) return adapter_ = GraphicsAdapter::Window;
  if (windowAllowed_ && DesktopWindow::Probe()) {
    adapter_ = GraphicsAdapter::Window;
  } else if (colours_ >= 8) {
    adapter_ = GraphicsAdapter::Terminal;
  }
  return adapter_;
}

bool SystemHost::Changed() const {
  if (dirty_) return true;
  const bool graphics = graphics_ && graphics_->graphicsMode;
  if (graphics != graphicsShown_) return true;
  if (graphics && graphics_->version != graphicsVersion_) return true;
  return text_ && (text_->version != textVersion_ || text_->cursorColumn != cursorColumn_ ||
                   text_->cursorRow != cursorRow_);
}

void SystemHost::TakeOver() {
  if (takenOver_ || windowOnly_) return;
  if (!terminal_.Open(out_, in_, term_)) {
    std::fprintf(stderr, "%s: cannot use this terminal (TERM=%s)\n", name_.c_str(),
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    std::_Exit(1);
  }
  takenOver_ = true;
  signals::SetResetSequence(terminal_.ResetSequence());
  signals::SetTakenOver(true);
}

// The picture is saved here rather than when F12 comes in, since a run may keep drawing back
// until a presentation is due, so only now is the picture whole.
// In the window it is what the window shows, marks and status line included, at the whole
// factor the picture is shown at; Ctrl+F12 (and any F12 in the terminal) the plain picture.
void SystemHost::SavePictureIfAsked() {
  if (!pictureAsked_) return;
  pictureAsked_ = false;
  const bool plain = plainPictureAsked_;
  plainPictureAsked_ = false;
  if (!saver_) return;
  const Framebuffer* shown = WindowPicture();
  if (plain || !window_ || !window_->Visible() || shown == nullptr) {
    title_.Note(saver_(nullptr), MonotonicNanos());
    return;
  }
  const Framebuffer picture =
      ComposeWindowPicture(*shown, window_->PictureFactor(), title_.Shown(), graphicsShown_ ? &places_ : nullptr);
  title_.Note(saver_(&picture), MonotonicNanos());
}

// Printed, like saved, only at a presentation, when the picture is whole. The run waits for the
// print service meanwhile, at most kPrintTimeLimit.
void SystemHost::PrintPictureIfAsked() {
  if (!printAsked_) return;
  printAsked_ = false;
  if (!pictureSource_) return;
  std::string png;
  std::string jobTitle;
  if (!pictureSource_(png, jobTitle)) {
    title_.Note("billedet kunne ikke laves", MonotonicNanos());
    return;
  }
  const PrintOutcome outcome =
      PrintDocument(png, DocumentKind::Picture, jobTitle, MonotonicNanos() + kPrintTimeLimit);
  title_.Note(outcome.note, MonotonicNanos());
}

// A write that asks the print service may wait for it: the screen and the title are brought up
// to date first, so that the wait shows. What became of the job shows in the title.
bool SystemHost::PrinterWrite(std::string_view bytes) {
  if ((takenOver_ || windowOnly_) && printer_.CallsService(bytes)) {
    title_.Note("udskriver \u2026", MonotonicNanos());
    Present();
  }
  const bool ok = printer_.Write(bytes);
  if (auto note = printer_.TakeNote()) title_.Note(std::move(*note), MonotonicNanos());
  return ok;
}

void SystemHost::DiscardTypeahead() {
  Present();
  Drain();
  queue_.Clear();
}

// The sources are asked only here, at presentations, so a run's steps never pay for the title
// or the marks.
void SystemHost::UpdateTitle() {
  bool placesChanged = false;
  const auto title = watch_.Refresh(MonotonicNanos(), placesChanged);
  if (placesChanged) dirty_ = true;
  if (!title) return;
  terminal_.SetTitle(*title);
  if (window_) window_->SetTitle(*title);
}

void SystemHost::Present() {
  pacer_.ReleaseClock();
  TakeOver();
  SavePictureIfAsked();
  PrintPictureIfAsked();
  UpdateTitle();
  if (!Changed()) {
    // The status line may move on while the picture stays.
    if (window_ && window_->Visible() && WindowPicture()) {
      window_->SetOverlay(title_.Shown(), graphicsShown_ ? &places_ : nullptr);
      window_->Present(*WindowPicture());
    }
    return;
  }
  const bool graphics = graphics_ && graphics_->graphicsMode;
  if (windowOnly_) {
    PresentInWindowOnly(graphics);
  } else if (graphics && adapter_ == GraphicsAdapter::Window) {
    if (!window_) window_ = std::make_unique<DesktopWindow>(title_.Shown());
    window_->SetOverlay(title_.Shown(), &places_);
    if (!window_->Visible()) window_->Show();
    // A window that cannot open after all: the picture goes into the terminal instead.
    if (window_->Failed()) adapter_ = GraphicsAdapter::Terminal;
    else window_->Present(*graphics_);
  } else if (window_ && window_->Visible()) {
    window_->Hide();
  }
  if (windowOnly_) {
    // Shown above.
  } else if (graphics && adapter_ == GraphicsAdapter::Terminal) {
    terminal_.PresentGraphics(*graphics_, &places_);
  } else if (text_) {
    OfferTheWindowIfTooSmall();
    terminal_.PresentText(*text_);
  }
  if (graphics) graphicsVersion_ = graphics_->version;
  graphicsShown_ = graphics;
  if (text_) {
    textVersion_ = text_->version;
    cursorColumn_ = text_->cursorColumn;
    cursorRow_ = text_->cursorRow;
  }
  dirty_ = false;
  pacer_.Presented(MonotonicNanos());
}

// What the window shows now: the picture, or with no terminal the text screen's picture.
const Framebuffer* SystemHost::WindowPicture() const {
  if (graphicsShown_) return graphics_;
  return windowOnly_ && text_ ? &textPicture_ : nullptr;
}

// Everything in the window: the graphics mode, or the text screen in the programs' font with its
// cursor (an underline in the colour of the character under it, as the text mode blinked it).
void SystemHost::PresentInWindowOnly(bool graphics) {
  if (!window_) window_ = std::make_unique<DesktopWindow>(title_.Shown());
  window_->SetOverlay(title_.Shown(), graphics ? &places_ : nullptr);
  if (graphics) {
    window_->SetCursor(false, 0, 0, 0, 0, 0);
  } else if (text_) {
    if (!graphicsShown_ && text_->version == textVersion_ && textPicture_.version != 0) {
      // Only the cursor moved.
    } else {
      const std::uint64_t version = textPicture_.version + 1;
      textPicture_ = TextScreenPixels(*text_);
      textPicture_.version = version;
    }
    const Rect box = TextCursorBox(text_->cursorColumn, text_->cursorRow);
    const int column = std::clamp(text_->cursorColumn, 1, kTextColumns);
    const int row = std::clamp(text_->cursorRow, 1, kTextRows);
    window_->SetCursor(true, box.x, box.y, box.w, box.h, text_->At(column, row).fg);
  }
  if (!window_->Visible()) window_->Show();
  if (window_->Failed()) {
    std::fprintf(stderr, "%s: the window could not be opened\n", name_.c_str());
    Shutdown(false);
    std::exit(1);
  }
  if (graphics) {
    window_->Present(*graphics_);
  } else if (text_) {
    window_->Present(textPicture_);
  }
}

// A terminal too small for the text screen offers the window when a display is at hand (asked
// once, the first time it is too small).
void SystemHost::OfferTheWindowIfTooSmall() {
  if (windowOfferAsked_ || !windowAllowed_ || !terminal_.TooSmall()) return;
  windowOfferAsked_ = true;
  terminal_.OfferWindow(DetectGraphics() == GraphicsAdapter::Window);
}

// The offer taken: the terminal is given back as it was and the whole program goes on in the
// window.
void SystemHost::MoveToTheWindow() {
  if (takenOver_) {
    terminal_.Close();
    signals::SetTakenOver(false);
    takenOver_ = false;
  }
  windowOnly_ = true;
  adapter_ = GraphicsAdapter::Window;
  dirty_ = true;
}

// Reads what the terminal and the window have for us.
void SystemHost::Drain() {
  if (signals::EndRequested()) EndProgram();
  if (signals::TakeResized() && !windowOnly_) {
    terminal_.ResizeToTerminal();
    dirty_ = true;
  }
  incoming_.clear();
  if (!windowOnly_ && !terminal_.ReadInput(incoming_)) EndProgram();
  if (!windowOnly_ && terminal_.TakeWindowRequest()) MoveToTheWindow();
  if (window_) window_->PumpEvents(incoming_);
  // Closing the whole program's window ends it; during a run it is ESC, as in the terminal.
  if (window_ && window_->TakeCloseRequest() && windowOnly_ && !graphicsShown_) EndProgram();
  TakeHostKeys();
  for (const KeyEvent& key : incoming_) queue_.Push(key);
}

// F11, F12 and their shifted and Ctrl forms are the host's: the old keyboard never gave the
// programs these keys. F12 asks for a picture, Ctrl+F12 for the plain one, Shift+F12 for it on
// paper; Shift+F11 turns the bodies' marks off and on while a picture shows; F11 (fullscreen) is
// the window's own, and means nothing to a terminal.
void SystemHost::TakeHostKeys() {
  std::erase_if(incoming_, [&](const KeyEvent& key) {
    if (TakeTempoKey(key)) return true;
    if (key.ch != 0) return false;
    if (key.scan == scan::kF12) pictureAsked_ = true;
    if (key.scan == scan::kCtrlF12) pictureAsked_ = plainPictureAsked_ = true;
    if (key.scan == scan::kShiftF12) printAsked_ = true;
    if (key.scan == scan::kShiftF11 && graphicsShown_) {
      watch_.ToggleMarks();
      dirty_ = true;
    }
    return key.scan == scan::kF11 || key.scan == scan::kShiftF11 || key.scan == scan::kF12 ||
           key.scan == scan::kShiftF12 || key.scan == scan::kCtrlF12;
  });
}

// The tempo keys are the host's while a run goes or is paused; elsewhere (the menus, a finished
// run waiting for its key) they are the program's keys as always.
bool SystemHost::TakeTempoKey(KeyEvent key) {
  return watch_.TakeTempoKey(key, MonotonicNanos());
}

void SystemHost::SetRunStatusSource(RunStatusSource source) {
  if (!watch_.SetStatusSource(source, MonotonicNanos())) return;
  if (!source) RememberTempo();
}

// A tempo set by key is written to the user's settings when the run is over, so that the next
// start goes at it; a file that cannot be written is said in the title.
void SystemHost::RememberTempo() {
  if (!tempo_.ChangedByKey() || tempo_.Tempo() == savedTempo_ || settingsPath_.empty()) return;
  savedTempo_ = tempo_.Tempo();
  std::string why;
  if (!SaveTempoSetting(settingsPath_, savedTempo_, why))
    title_.Note(settingsPath_ + ": " + why, MonotonicNanos());
}

// A paced run that is ahead of its tempo waits here, on the poll, for the wall clock to catch
// up; keys and the window's events are taken meanwhile, and a key for the program ends the wait.
// The picture is presented meanwhile only when this step's was (a run may keep drawing back
// until a frame is due); the title goes on either way.
void SystemHost::PaceRun(bool presented) {
  bool waited = false;
  while (queue_.Empty()) {
    const int slice = watch_.PaceWaitSliceMs(MonotonicNanos(), kPaceWaitMs);
    if (slice == 0) break;
    waited = true;
    Wait(slice);
    if (presented) Present();
    else UpdateTitle();
  }
  // The time waited is no step's: the quiet steps are granted from the steps' own time.
  if (waited) quietBudget_.Grant(MonotonicNanos());
}

// Blocks until the terminal has input, a signal arrives or the timeout passes; the window's
// events are pumped at least every few milliseconds while it is shown (a hidden window has no
// keys to give, so the text screens wait without waking up).
void SystemHost::Wait(int timeoutMs) {
  if (window_ && window_->Visible() && timeoutMs > kWindowPumpMs) timeoutMs = kWindowPumpMs;
  if (windowOnly_) {
    poll(nullptr, 0, std::min(timeoutMs, kWindowPumpMs));
    Drain();
    return;
  }
  pollfd fd{fileno(in_), POLLIN, 0};
  // A terminal that hung up cannot be waited on (poll returns at once): the session is over.
  if (poll(&fd, 1, timeoutMs) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) EndProgram();
  Drain();
}

// A frame is due by the pacing clock; one clock read, kept for the Delay and KeyWaiting after.
bool SystemHost::FrameDue() {
  quietBudget_.Stepped(1);
  return pacer_.FrameDue(pacer_.HoldClock());
}

// Steps whose calls the run may leave out: none while a key waits or a frame is due, else what
// the budget gives for the time the recent steps took.
std::uint64_t SystemHost::QuietSteps() {
  const std::uint64_t now = MonotonicNanos();
  const std::uint64_t grant = quietBudget_.Grant(now);
  if (!queue_.Empty() || pacer_.FrameDue(now)) return 0;
  // A paced run ahead of its tempo is asked every step until it has waited.
  if (watch_.PaceWait(now) > 0) return 0;
  return grant;
}

// A paced run is held back at every step: many steps may fit in one poll period, a short run
// whole.
bool SystemHost::KeyWaiting() {
  if (!queue_.Empty()) return true;
  const std::uint64_t now = pacer_.TakeClock();
  const bool pollDue = pacer_.PollDue(now);
  const bool presented = pollDue && pacer_.FrameDue(now);
  if (presented) Present();
  if (pollDue) Wait(0);
  PaceRun(presented);
  return !queue_.Empty();
}

KeyEvent SystemHost::WaitKey() {
  for (;;) {
    Present();
    if (!queue_.Empty()) return queue_.Pop();
    Wait(250);
  }
}

void SystemHost::Delay(std::uint16_t milliseconds) {
  // A delay that waits gives up the held clock; Delay(0) decides on it.
  std::uint64_t now = milliseconds > 0 ? pacer_.TakeClock() : pacer_.Clock();
  // A short delay per step must not present per step: only at the frame rate.
  if (pacer_.FrameDue(now) || milliseconds * 1'000'000ULL >= Pacer::kFramePeriod) Present();
  const std::uint64_t end = now + milliseconds * 1'000'000ULL;
  while (now < end) {
    const auto left = static_cast<int>((end - now + 999'999) / 1'000'000);
    Wait(left);
    now = MonotonicNanos();
    if (pacer_.FrameDue(now) && Changed()) Present();
  }
}

void SystemHost::EndProgram() {
  Shutdown(false);
  std::exit(0);
}

void SystemHost::Shutdown(bool closeWindow) {
  if (shutDown_) return;
  shutDown_ = true;
  RememberTempo();
  if (closeWindow) window_.reset();
  if (takenOver_) {
    terminal_.Close();
    signals::SetTakenOver(false);
  } else if (!windowOnly_) {
    WriteTextLeftOnScreen();
  }
}

// Rows up to the cursor's, trailing blanks and empty last rows dropped, as UTF-8.
void SystemHost::WriteTextLeftOnScreen() const {
  if (!text_) return;
  std::string out;
  std::size_t keep = 0;
  const int lastRow = std::min(std::max(text_->cursorRow, 1), kTextRows);
  for (int row = 1; row <= lastRow; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) line += static_cast<char>(text_->At(column, row).ch);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
    out += Cp865ToUtf8(line);
    if (!line.empty()) keep = out.size() + 1;
    out += '\n';
  }
  out.resize(keep);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void ShutdownAtExit() {
  if (gLiveHost) gLiveHost->Shutdown(false);
}

// The host with the tempo: the command line's for this start, else the one remembered.
std::unique_ptr<Host> MadeHost(std::string_view programName, int colours, std::optional<double> tempo,
                               bool windowOnly) {
  const std::string name(programName);
  const std::string settingsPath = SettingsPath();
  std::string note;
  if (!tempo && !settingsPath.empty()) {
    tempo = ReadSettings(settingsPath, note).tempo;
    if (!note.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), note.c_str());
  }
  auto host = std::make_unique<SystemHost>(programName, colours, stdout, stdin, nullptr, true,
                                           tempo.value_or(kFreeTempo), settingsPath, windowOnly);
  if (!note.empty()) host->NoteAtStart(note);
  return host;
}

void RegisterShutdownAtExit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(ShutdownAtExit);
}

}  // namespace

std::unique_ptr<Host> CreateSystemHost(std::string_view programName, std::optional<double> tempo, bool window) {
  const std::string name(programName);
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  // Started from the desktop, or asked to: the whole program in the window, when there is a display.
  if ((window || !terminal) && DesktopWindow::Probe()) {
    signals::Install();
    RegisterShutdownAtExit();
    return MadeHost(programName, 0, tempo, true);
  }
  if (!terminal) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", name.c_str());
    return nullptr;
  }
  int colours = 0;
  if (!ProbeTerminfo(STDOUT_FILENO, colours)) {
    std::fprintf(stderr, "%s: the terminal type is unknown (TERM=%s)\n", name.c_str(),
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    return nullptr;
  }
  signals::SaveTerminal(STDIN_FILENO);
  signals::Install();
  RegisterShutdownAtExit();
  return MadeHost(programName, colours, tempo, false);
}

std::unique_ptr<Host> CreateSystemHostOn(std::FILE* out, std::FILE* in, const char* term) {
  return std::make_unique<SystemHost>("bench", 256, out, in, term, false);
}

}  // namespace platform
