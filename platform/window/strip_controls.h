// The controls in the window's status strip: buttons with short labels at the strip's left end,
// the status line centred in what they leave; which button a click hits; and where a point of
// the window lies in the picture's own pixels, for the pointer's drags. Plain geometry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/pointer.h"
#include "platform/window/overlay.h"
#include "platform/window/picture_fit.h"

namespace platform {

struct StripButton {
  Rect box;  // window pixels
  std::string label;
  KeyEvent key;
  friend bool operator==(const StripButton&, const StripButton&) = default;
};

struct StripLayout {
  std::vector<StripButton> buttons;  // left to right; those that would not fit are left out
  Rect status;                       // the part of the strip left for the status line
};

// The buttons in the strip, a label's width with half a cell of room either side; empty in a
// layout without a strip.
StripLayout LayoutStrip(const WindowLayout& layout, const std::vector<Control>& controls);

// The buttons (grey, labels in white) and the status line in the rest of the strip.
void AddStrip(const StripLayout& strip, int textScale, std::string_view statusUtf8, std::vector<OverlayRect>& out);

// The key of the button under the window pixel (x, y), if any.
std::optional<KeyEvent> ControlAt(const StripLayout& strip, int x, int y);

// A point of the window in the picture's pixels, where picture pixel (i, j) covers [i, i+1) x
// [j, j+1) and window pixel (x, y) covers [x, x+1) x [y, y+1) alike: a mouse at window pixel (x, y)
// is the point (x + 0.5, y + 0.5), so that it falls in the picture pixel that pixel shows. Outside
// the picture it goes on linearly.
PointerEvent PicturePoint(const PictureFit& fit, int pictureWidth, int pictureHeight, double x, double y,
                          PointerEvent::Kind kind);

}  // namespace platform
