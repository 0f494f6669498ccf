// The system host's state, shared by its parts: its start and end (system_host.cpp), its
// presentations (system_host_present.cpp) and its keys and waits (system_host_input.cpp).
// Internal to hosts/; the interface is platform/hosts/system_host.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/hosts/run_controls.h"
#include "platform/hosts/run_watch.h"
#include "platform/hosts/shown_screens.h"
#include "platform/hosts/status_title.h"
#include "platform/hosts/step_delay.h"
#include "platform/hosts/tempo.h"
#include "platform/key_queue.h"
#include "platform/print/print_service.h"
#include "platform/terminal/terminal.h"
#include "platform/window/window.h"

namespace platform {

class SystemHost final : public Host {
 public:
  SystemHost(std::string_view programName, int colours, std::FILE* out, std::FILE* in, const char* term,
             bool window, std::optional<double> tempo = kFreeTempo, std::string settingsPath = {},
             bool windowOnly = false)
      : name_(programName), colours_(colours), out_(out), in_(in), term_(term), windowAllowed_(window),
        windowOnly_(windowOnly), printer_(name_), watch_(name_, tempo, std::move(settingsPath)) {
    incoming_.reserve(64);
    Register(this);
  }
  ~SystemHost() override {
    Shutdown();
    Register(nullptr);
  }

  void AttachText(const TextScreen* text) override { text_ = text; }
  void AttachGraphics(const Framebuffer* graphics) override { graphics_ = graphics; }
  GraphicsAdapter DetectGraphics() override;
  void GraphicsModeChanged() override { shown_.MarkDirty(); }
  KeyEvent WaitKey() override;
  InputEvent WaitInput() override;
  void EnablePointer(bool on) override;
  void SetControls(std::vector<Control> controls) override;
  bool KeyWaiting() override;
  void Delay(std::uint16_t milliseconds) override;
  bool FrameDue() override;
  std::uint64_t QuietSteps() override;
  void SkipQuietSteps(std::uint64_t steps) override { quietBudget_.Stepped(steps); }
  bool PrinterWrite(std::string_view bytes) override;
  void NamePrinterJob(std::string_view title) override { printer_.NameJob(std::string(title)); }
  void DiscardTypeahead() override;
  std::uint64_t TimeOfDayMicros() override { return WallClockMicros(); }
  void SetRunPlan(const RunPlan& plan) override { watch_.SetRunPlan(plan); }
  void SetRunStatusSource(RunStatusSource source) override;
  void SetPictureSaver(PictureSaver saver) override { saver_ = saver; }
  void SetBodyPlacesSource(BodyPlacesSource source) override { watch_.SetPlacesSource(source); }
  void SetPictureSource(PictureSource source) override { pictureSource_ = source; }

  // Why the settings file was left out at the start; empty when it was not.
  const std::string& SettingsNote() const { return watch_.SettingsNote(); }

  // Gives everything back; writes the text left on the screen when the terminal was never
  // taken over. Harmless to call twice. On the way out through exit() the window is left to the
  // OS: exit() may come from the window system's own fatal error, when touching it again hangs.
  void Shutdown(bool closeWindow = true);

 private:
  static void Register(SystemHost* host);  // the live host, for the way out through exit()
  bool Changed() const { return shown_.Changed(text_, graphics_); }
  void Present();
  void PresentInWindowOnly(bool graphics);
  void OfferTheWindowIfTooSmall();
  void MoveToTheWindow();
  const Framebuffer* WindowPicture() const;
  std::optional<Framebuffer> ShownInWindow() const;
  void SavePictureIfAsked();
  void PrintPictureIfAsked();
  void UpdateTitle();
  void TakeHostKeys();
  bool TakeTempoKey(KeyEvent key);
  void PaceRun(bool presented);
  void PresentFrame();
  std::vector<Control> WindowControls(bool graphics) const;
  void MakeWindow();
  void TakePointers();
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
  StepDelay stepDelay_;  // the run's delays as wall time, the host's own time counted in
  KeyQueue queue_;
  std::vector<KeyEvent> incoming_;
  // The pointer (the window's mouse and fingers), on while a screen that takes it is shown; its
  // events wait beside the keys, a run of moves as its last.
  bool pointerOn_ = false;
  std::vector<PointerEvent> pointerIncoming_;
  std::deque<PointerEvent> pointers_;
  std::vector<Control> programControls_;  // the program's own, shown beside the run's
  ShownScreens shown_;  // what was presented last
  // Outside the old screens: the title, and the pictures that F12 and Shift+F12 ask for.
  // The run's status, tempo and title and the bodies' marks; the user's settings file remembers
  // a tempo set by key.
  RunWatch watch_;
  RunTempo& tempo_ = watch_.Tempo();
  StatusTitle& title_ = watch_.Title();
  const BodyPlaces& places_ = watch_.Places();
  PictureSaver saver_ = nullptr;
  PictureSource pictureSource_ = nullptr;
  bool pictureAsked_ = false;
  bool plainPictureAsked_ = false;  // Ctrl+F12: the picture without what the window adds
  bool printAsked_ = false;
};

}  // namespace platform
