// The strip's buttons and the window's points in picture pixels.
#include "platform/window/strip_controls.h"

#include <algorithm>

#include "platform/display.h"

namespace platform {
namespace {

// Buttons become boxes in window pixels first, and drawing and hit testing both read that same
// StripLayout, so clicks match what was painted while the two use one layout. Window points are
// mapped to picture pixels separately, through the PictureFit.
constexpr std::uint32_t kButtonColour = kPalette[8];  // dark grey, so a saved picture keeps it
constexpr std::uint32_t kLabelColour = kPalette[15];

}  // namespace

StripLayout LayoutStrip(const WindowLayout& layout, const std::vector<Control>& controls) {
  StripLayout strip;
  strip.status = layout.strip;
  const Rect& area = layout.strip;
  const int scale = layout.textScale;
  if (area.w <= 0 || area.h <= 0 || scale <= 0) return strip;
  const int gap = 4 * scale;
  int x = area.x + gap;
  for (const Control& control : controls) {
    const int width = TextWidth(control.label, scale) + 8 * scale;
    // The first button that does not fit ends the row, so a shorter one after it is dropped too.
    // At scale 2 a one-character label needs 16 + 16 = 32 pixels.
    if (x + width > area.x + area.w - gap) break;
    strip.buttons.push_back({{x, area.y + scale, width, area.h - 2 * scale}, control.label, control.key});
    x += width + gap;
  }
  // x already stands one gap past the last button.
  if (!strip.buttons.empty()) strip.status = {x, area.y, area.x + area.w - x, area.h};
  return strip;
}

void AddStrip(const StripLayout& strip, int textScale, std::string_view statusUtf8, std::vector<OverlayRect>& out) {
  for (const StripButton& button : strip.buttons) {
    const Rect& b = button.box;
    out.push_back({b.x, b.y, b.w, b.h, kButtonColour});
    // Unboxed, because a black box would paint over the grey pushed just before it.
    AddText(b.x + 4 * textScale, b.y + (b.h - 16 * textScale) / 2, textScale, button.label, kLabelColour, out, false);
  }
  AddStatusLineIn(strip.status, textScale, statusUtf8, out);
}

std::optional<KeyEvent> ControlAt(const StripLayout& strip, int x, int y) {
  for (const StripButton& button : strip.buttons) {
    const Rect& b = button.box;
    // Right and bottom edges are exclusive; the gaps between buttons hit nothing.
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return button.key;
  }
  return std::nullopt;
}

PointerEvent PicturePoint(const PictureFit& fit, int pictureWidth, int pictureHeight, double x, double y,
                          PointerEvent::Kind kind) {
  PointerEvent event;
  event.kind = kind;
  if (fit.width <= 0 || fit.height <= 0) return event;
  // With fit.x 100 and fit.width 1280 for a picture 640 wide, x 100.5 gives 0.25.
  event.x = static_cast<float>((x - fit.x) * pictureWidth / fit.width);
  event.y = static_cast<float>((y - fit.y) * pictureHeight / fit.height);
  return event;
}

}  // namespace platform
