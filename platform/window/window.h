// The desktop window that shows the graphics mode when a display is there. The only code that
// includes SDL lives behind this header.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/body_places.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/pointer.h"

namespace platform {

class DesktopWindow {
 public:
  // True when a real video driver starts (x11, wayland or KMSDRM; SDL's offscreen and dummy
  // drivers do not count). Safe before the terminal is taken over: SDL's stderr is kept off it.
  static bool Probe();

  explicit DesktopWindow(std::string_view utf8Title);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  void Show();  // created on first use; raised, with the keyboard focus
  void Hide();
  bool Visible() const;
  // True when SDL or the window could not be started; the window then stays invisible.
  bool Failed() const;

  // Uploads the framebuffer if its version changed and shows it (again when the overlay changed)
  // as large as the window takes beside the status strip at its own aspect, centred: repeated by
  // the largest whole factor that fits, then smoothed to the final size; shrunk keeping every lit
  // pixel visible in a window smaller than it.
  void Present(const Framebuffer& framebuffer);

  // Drawn at the window's resolution, never into the picture: the status line in a strip under
  // the picture (none while empty) and the bodies' places (null: none). Shown from the next
  // Present on.
  void SetOverlay(std::string_view statusUtf8, const BodyPlaces* places);

  // Controls drawn as buttons at the strip's left end (the strip is there while they are, also
  // without a status line), from the next Present on; a click or a tap on one delivers its key
  // from PumpEvents. Empty: none.
  void SetControls(std::vector<Control> controls);
  // While on, presses, drags and releases of the left button or a finger that do not hit a
  // control come from PumpEvents as pointer events in the picture's pixels.
  void EnablePointer(bool on);

  // The text screen's cursor over a picture of the text screen: a box in the picture's pixels, in
  // a palette colour, blinking; none when `shown` is false.
  void SetCursor(bool shown, int x, int y, int width, int height, std::uint8_t colour);

  // The window's close button was pressed since the last call (the text screens end the program
  // on it, a run takes it as ESC).
  bool TakeCloseRequest();

  // The whole factor the picture is shown at now (at least 1): the size a saved picture of the
  // window is sharp at.
  int PictureFactor() const;

  void SetTitle(std::string_view utf8Title);
  bool Fullscreen() const;

  // Drains the window's events. Keys are appended as old key codes (text input as code page
  // 865; Enter, Esc, Backspace, Tab and Ctrl+letter as 13, 27, 8, 9 and 1-26; other keys as
  // 0 + scan code, F12 as scan::kF12, Ctrl+F11 as scan::kCtrlF11); closing the window while it
  // is shown appends ESC. F11 and Alt+Enter toggle fullscreen and are not appended. A resize or expose re-presents the
  // last framebuffer; so does the cursor's blink. A click on a control appends its key; with the
  // pointer on, other presses, drags and releases go to `pointers` (when given), only the last of
  // a run of moves kept.
  void PumpEvents(std::vector<KeyEvent>& keys, std::vector<PointerEvent>* pointers = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
