// The one interface between the models (console, plot) and the machine. The models call it at
// every blocking point; a host presents the attached screen state and supplies keys. The system
// host drives the terminal and the desktop window; the scripted host runs everything headless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/body_places.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/pointer.h"

namespace platform {

// What can show the graphics mode, in the order the system host tries them.
enum class GraphicsAdapter { Window, Terminal, None };

// What the title shows of a run, beside the screens.
enum class RunPhase : std::uint8_t { Running, Paused, Finished, Stopped };
struct RunStatus {
  RunPhase phase = RunPhase::Running;
  double t = 0.0;              // the run's time, years
  double energyError = 0.0;    // (E - E0) / E0, or E - E0 where E0 is 0
  bool energyRelative = true;  // false where E0 is 0, so that energyError is E - E0
  // Where one body alone has mass (E0 is then 0, or that body's unchanging kinetic energy):
  // energyError is instead the massless bodies'
  // specific orbital energies about it, their errors against the start added up as magnitudes
  // and taken relative to the start's magnitudes added up.
  bool orbitEnergies = false;
};

// What a displayed run's tempo is chosen by, handed over just before its status source: the
// data file it came from, as the program names it (a tempo set by key is remembered for it;
// empty: none), and the tempo its data asks for (years a second, 0 free).
struct RunPlan {
  std::string file;
  double dataTempo = 0.0;
};

// The run's status, asked by the host when it presents and before it waits for a key; null
// outside runs. Worked out beside the run's arithmetic, so asking changes no bit of a run.
using RunStatusSource = RunStatus (*)();

// The bodies' current places in the picture, asked by the host when it presents, beside the run
// status; null outside runs. Worked out from stored values, so asking changes no bit of a run.
using BodyPlacesSource = BodyPlaces (*)();

// Saves a picture of what is shown now (F12) and returns what the title says for a while: the
// file's whole path, or why it could not be saved. `shown`: what the window shows, marks and
// status line included, made by the host; null: the plain picture (or text screen) itself.
using PictureSaver = std::string (*)(const Framebuffer* shown);

// The picture shown now as PNG bytes and the print job's title (UTF-8), for the key that prints
// it (Shift+F12); false when no picture could be made. `shown` as for PictureSaver: the key
// prints what F12 saves.
using PictureSource = bool (*)(const Framebuffer* shown, std::string& png, std::string& title);

class Host {
 public:
  virtual ~Host() = default;

  // The state to present. Both stay owned by the models and outlive the host's use of them.
  virtual void AttachText(const TextScreen* text) = 0;
  virtual void AttachGraphics(const Framebuffer* graphics) = 0;

  // Which adapter can show graphics; asked once, by the graphics start.
  virtual GraphicsAdapter DetectGraphics() = 0;

  // The framebuffer's graphicsMode flag changed (graphics mode entered or left).
  virtual void GraphicsModeChanged() = 0;

  // Presents what changed, then blocks until a key arrives.
  virtual KeyEvent WaitKey() = 0;

  // Presents what changed, then blocks for a key or, while pointer input is on, a pointer event.
  virtual InputEvent WaitInput() { return {false, WaitKey(), {}}; }
  // Pointer input on or off; on only while a screen that takes it (the set-up view) is shown,
  // so that the old screens never see a click.
  virtual void EnablePointer(bool on) { (void)on; }
  // Controls the host shows beside the picture while set (clicking one delivers its key); empty:
  // none. A run's own pause, pace and marks controls are the host's and need no call.
  virtual void SetControls(std::vector<Control> controls) { (void)controls; }

  // True when a key is waiting; takes nothing. Called once per simulation step, so it must be
  // nearly free: it asks the OS at most about once a millisecond and presents at the frame rate.
  virtual bool KeyWaiting() = 0;

  // Presents what changed, then waits; input arriving meanwhile is queued.
  virtual void Delay(std::uint16_t milliseconds) = 0;

  // A run that polls once a step calls FrameDue, Delay(0) and KeyWaiting in that order. A host
  // keeps three promises about them:
  //  1. FrameDue true: the next Delay or KeyWaiting may present, so a program keeping drawing
  //     work back brings the picture up to date first. False: neither presents before the next
  //     KeyWaiting has run. Called once per step, so it must be nearly free.
  //  2. QuietSteps(): that many next steps are quiet for sure (FrameDue false, Delay(0)
  //     presenting nothing, KeyWaiting false), as long as nothing else calls the host. A host
  //     whose answers follow the clock gives the steps that take a small part of its key poll
  //     period, so a key or a due frame is seen at most that much later; 0 asks every step.
  //  3. SkipQuietSteps(n), n at most what QuietSteps gave, before the run's next call: the host
  //     then answers as if the n steps' calls had all been made.
  virtual bool FrameDue() = 0;
  virtual std::uint64_t QuietSteps() { return 0; }
  virtual void SkipQuietSteps(std::uint64_t steps) {
    for (; steps > 0; --steps) {
      FrameDue();
      Delay(0);
      KeyWaiting();
    }
  }

  // Whether a Delay of some milliseconds presents the picture; false for a host that never
  // shows one, so that a run with a delay may keep its drawing back as it does without one.
  virtual bool DelaysPresent() { return true; }

  // The printer: code page 865 bytes in the printer's own order (CR LF line ends, form feeds).
  // False is an I/O error (no printer, or the print service refused the job).
  virtual bool PrinterWrite(std::string_view bytes) = 0;
  // The title (UTF-8) of the printer job that the next writes make.
  virtual void NamePrinterJob(std::string_view title) { (void)title; }

  // Drops the keys typed so far, after presenting: a message that only a key pressed after it
  // appeared may close (a slow printer must not have its message closed by keys typed meanwhile).
  virtual void DiscardTypeahead() {}

  // Microseconds of the time of day; seeds the random generator.
  virtual std::uint64_t TimeOfDayMicros() = 0;

  // Outside the old screens: the run's status in the title, and the picture keys (save, print).
  virtual void SetRunPlan(const RunPlan& plan) { (void)plan; }
  virtual void SetRunStatusSource(RunStatusSource source) { (void)source; }
  virtual void SetPictureSaver(PictureSaver saver) { (void)saver; }
  virtual void SetBodyPlacesSource(BodyPlacesSource source) { (void)source; }
  virtual void SetPictureSource(PictureSource source) { (void)source; }
};

}  // namespace platform
