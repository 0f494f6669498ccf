// The system host's presentations: the text screen or the picture in the terminal or the
// window, paced by the caller; the title; and the pictures F12 and Shift+F12 ask for, taken
// when a presentation finds the picture whole.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/hosts/private/system_host_state.h"
#include "platform/signals.h"
#include "platform/window/overlay.h"

namespace platform {

// What F12 saves and Shift+F12 prints in the window: what the window shows, marks and status
// line included, at the whole factor the picture is shown at. Nothing in the terminal, where
// both take the plain picture.
std::optional<Framebuffer> SystemHost::ShownInWindow() const {
  const Framebuffer* shown = WindowPicture();
  if (!window_ || !window_->Visible() || shown == nullptr) return std::nullopt;
  return ComposeWindowPicture(*shown, window_->PictureFactor(), title_.Shown(),
                              shown_.GraphicsShown() ? &places_ : nullptr, WindowControls(shown_.GraphicsShown()));
}

// The strip's controls: the program's, and the run's while its picture shows.
std::vector<Control> SystemHost::WindowControls(bool graphics) const {
  return ShownControls(programControls_, graphics ? watch_.Phase() : std::nullopt, ControlLabels::Signs);
}

// The picture is saved here rather than when F12 comes in, since a run may keep drawing back
// until a presentation is due, so only now is the picture whole. Ctrl+F12 saves the plain
// picture.
void SystemHost::SavePictureIfAsked() {
  if (!pictureAsked_) return;
  pictureAsked_ = false;
  const bool plain = plainPictureAsked_;
  plainPictureAsked_ = false;
  if (!saver_) return;
  const std::optional<Framebuffer> picture = plain ? std::nullopt : ShownInWindow();
  title_.Note(saver_(picture ? &*picture : nullptr), MonotonicNanos());
}

// Printed, like saved, only at a presentation, when the picture is whole. The run waits for the
// print service meanwhile, at most kPrintTimeLimit.
void SystemHost::PrintPictureIfAsked() {
  if (!printAsked_) return;
  printAsked_ = false;
  if (!pictureSource_) return;
  std::string png;
  std::string jobTitle;
  const std::optional<Framebuffer> picture = ShownInWindow();
  if (!pictureSource_(picture ? &*picture : nullptr, png, jobTitle)) {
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

// The sources are asked only here, at presentations, so a run's steps never pay for the title
// or the marks.
void SystemHost::UpdateTitle() {
  bool placesChanged = false;
  const auto title = watch_.Refresh(MonotonicNanos(), placesChanged);
  if (placesChanged) shown_.MarkDirty();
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
      window_->SetOverlay(title_.Shown(), shown_.GraphicsShown() ? &places_ : nullptr);
      window_->SetControls(WindowControls(shown_.GraphicsShown()));
      window_->Present(*WindowPicture());
    }
    return;
  }
  const bool graphics = graphics_ && graphics_->graphicsMode;
  if (windowOnly_) {
    PresentInWindowOnly(graphics);
  } else if (graphics && adapter_ == GraphicsAdapter::Window) {
    if (!window_) MakeWindow();
    window_->SetOverlay(title_.Shown(), &places_);
    window_->SetControls(WindowControls(true));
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
  shown_.Presented(text_, graphics_, graphics);
  pacer_.Presented(MonotonicNanos());
}

void SystemHost::MakeWindow() {
  window_ = std::make_unique<DesktopWindow>(title_.Shown());
  window_->EnablePointer(pointerOn_);
}

// What the window shows now: the picture, or with no terminal the text screen's picture.
const Framebuffer* SystemHost::WindowPicture() const {
  if (shown_.GraphicsShown()) return graphics_;
  return windowOnly_ && text_ ? &textPicture_ : nullptr;
}

// Everything in the window: the graphics mode, or the text screen in the programs' font with its
// cursor (an underline in the colour of the character under it, as the text mode blinked it).
void SystemHost::PresentInWindowOnly(bool graphics) {
  if (!window_) MakeWindow();
  window_->SetOverlay(title_.Shown(), graphics ? &places_ : nullptr);
  window_->SetControls(WindowControls(graphics));
  if (graphics) {
    window_->SetCursor(false, 0, 0, 0, 0, 0);
  } else if (text_) {
    if (!shown_.GraphicsShown() && text_->version == shown_.TextVersion() && textPicture_.version != 0) {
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
  shown_.MarkDirty();
}

}  // namespace platform
