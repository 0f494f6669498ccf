// The page's pointer and controls for the web host: the canvas's presses, drags and releases in
// the picture's pixels while a screen that takes them is shown, and the controls the page shows
// as touch buttons (the program's own and, during a run, pause or continue, slower, faster and
// the marks), each delivering its key through the page's key path.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/pointer.h"
#include "platform/window/picture_fit.h"

namespace platform {

class WebInput {
 public:
  WebInput();  // the one the page's pointer reaches, until destroyed
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  void EnablePointer(bool on);
  bool PointerOn() const { return pointerOn_; }
  void SetProgramControls(std::vector<Control> controls) { program_ = std::move(controls); }

  // At a presentation of `graphics` (null, or not in graphics mode: the text screen) in a canvas
  // of view width x height with the run's status strip when `strip`: where the picture lies, for
  // the pointer; and the controls for the page, the run's while its picture shows (`phase`). The
  // page is told only what changed.
  void Shown(const Framebuffer* graphics, int viewWidth, int viewHeight, bool strip, std::optional<RunPhase> phase);

  // A canvas event from the page (kind as PointerEvent::Kind, x, y in canvas pixels); false when
  // the pointer is off, so that the page does what a tap does there.
  bool Pointer(int kind, double x, double y);

  // The oldest pointer event waiting; a run of moves waits as its last.
  std::optional<PointerEvent> Take();
  void Drop() { waiting_.clear(); }

 private:
  bool pointerOn_ = false;
  std::vector<Control> program_;
  std::string published_;  // the controls as last told to the page
  PictureFit fit_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  std::deque<PointerEvent> waiting_;
};

}  // namespace platform
