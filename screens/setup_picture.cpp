// The set-up view's picture: the frame by DrawKS, then discs, arrows and texts on top of it.
#include "screens/setup_picture.h"

#include <cmath>
#include <cstdint>

#include "console/numbers.h"
#include "plot/frame.h"
#include "plot/graph.h"
#include "plot/world.h"
#include "screens/layout.h"
#include "screens/setup_values.h"

namespace screens {

namespace {

constexpr std::uint8_t kWhite = 15;

// A line between two absolute picture pixels, drawn into the viewport DrawKS left (the inside
// of the frame, clipped), so that nothing of the view covers the frame.
void PictureLine(int x1, int y1, int x2, int y2) {
  const plot::KsState& ks = plot::Ks();
  // The viewport's origin is the first pixel inside the frame, hence the 1 added to each edge.
  const int ox = ks.ksLeft + 1, oy = ks.ksTop + 1;
  plot::MoveTo(static_cast<std::int16_t>(x1 - ox), static_cast<std::int16_t>(y1 - oy));
  plot::LineTo(static_cast<std::int16_t>(x2 - ox), static_cast<std::int16_t>(y2 - oy));
}

void Disc(int cx, int cy, std::uint8_t colour) {
  plot::SetColor(colour);
  const int r = static_cast<int>(kDiscRadius);
  for (int dy = -r; dy <= r; ++dy) {
    // Half the width of the row dy away from the centre. For radius 4 the halves are 4, 3, 3, 2
    // and 0 going outwards, so the rows are 9, 7, 7, 5 and 1 pixels wide.
    const int half = static_cast<int>(std::sqrt(static_cast<double>(r * r - dy * dy)));
    PictureLine(cx - half, cy + dy, cx + half, cy + dy);
  }
}

void Ring(int cx, int cy, int radius, std::uint8_t colour) {
  const plot::KsState& ks = plot::Ks();
  plot::SetColor(colour);
  plot::Circle(static_cast<std::int16_t>(cx - ks.ksLeft - 1), static_cast<std::int16_t>(cy - ks.ksTop - 1),
               static_cast<std::uint16_t>(radius));
}

// The arrow from the disc's edge to its tip, with a head of two short strokes.
void Arrow(float x, float y, float tipX, float tipY, std::uint8_t colour) {
  const double dx = tipX - x, dy = tipY - y;
  const double length = std::hypot(dx, dy);
  // An arrow that would not leave the disc is not drawn. This also keeps a body at rest, with
  // length 0, from the divisions below.
  if (length <= kDiscRadius) return;
  plot::SetColor(colour);
  // Floor rounds the same way on both sides of zero, where a plain cast would pull -0.5 to 0 and
  // shift points left of or above the picture.
  const auto px = [](double v) { return static_cast<int>(std::floor(v)); };
  PictureLine(px(x + dx / length * kDiscRadius), px(y + dy / length * kDiscRadius), px(tipX), px(tipY));
  // Below 12 pixels the head shrinks with the arrow: a length of 10 gives strokes of 5.
  const double head = std::fmin(6.0, length / 2.0);
  // Radians from the arrow's forward direction, about 149 degrees to either side, so both strokes
  // run back from the tip.
  for (const double turn : {2.6, -2.6}) {
    const double c = std::cos(turn), s = std::sin(turn);
    const double hx = (dx * c - dy * s) / length * head, hy = (dx * s + dy * c) / length * head;
    PictureLine(px(tipX), px(tipY), px(tipX + hx), px(tipY + hy));
  }
}

// The label brings the opening bracket; the closing one is added here.
console::String255 Pair(const console::String255& label, real6::Real6 a, real6::Real6 b, int width,
                        int decimals) {
  console::String255 text = label;
  text += console::FormatReal(a, width, decimals).view();
  text += ",";
  text += console::FormatReal(b, width, decimals).view();
  text += ")";
  return text;
}

// Code page 865: \x86 is "a ring", \x91 "ae".
void Texts(const SetupProgram& program, const SetupShown& shown, const SetupFrame& f) {
  // The texts stand outside the frame, so the viewport is widened to the whole screen.
  // PictureLine's and Ring's offsets no longer fit after this, until DrawKS sets the viewport
  // again.
  plot::SetViewPort(0, 0, plot::GetMaxX(), plot::GetMaxY(), true);
  plot::SetColor(kYellow);
  const int i = shown.selected;
  const SetupBody b = program.body(i);
  console::String255 line = Pair(program.placeLabel(i), b.x, b.y, f.talfelt, shown.placeDecimals);
  line += "  ";
  line += Pair(program.velocityLabel(i), b.vx, b.vy, f.talfelt, shown.velocityDecimals).view();
  plot::OutTextXY(kTextLeft, kValueRow, line);
  line = program.massText(i);
  line += "  ";
  line += program.rminText(i).view();
  line += "  pil = v x ";
  int arrowDecimals = 0;  // the scale is 1, 2 or 5 times a power of ten: its own digits
  // For 0.05 the loop passes 0.5 and stops at 5, giving two decimals. The limit is 0.999 because
  // repeated multiplication may land just under 1.
  for (double v = shown.arrowYears; v < 0.999 && arrowDecimals < 12; v *= 10.0) ++arrowDecimals;
  line += console::FormatReal(real6::Real6(shown.arrowYears), 0, arrowDecimals).view();
  line += " \x86r  pile: ";
  line += shown.keysMoveArrow ? "pil" : "sted";
  plot::OutTextXY(kTextLeft, kInfoRow, line);
  plot::OutTextXY(kTextLeft, static_cast<std::int16_t>(plot::GetMaxY() - 11),
                  shown.canAdd ? "ESC tilbage  S start  F fortryd  N ny  Del fjern  Tab n\x91ste  V sted/pil"
                               : "ESC tilbage  S start  F fortryd  Tab n\x91ste  V sted/pil");
}

}  // namespace

// With x from -2 to 2, ymin -1.5 and fyx 0.75, the upper edge is -1.5 + 4 * 0.75 = 1.5.
real6::Real6 SetupYmax(const SetupFrame& f) { return f.ymin + (f.xmax - f.xmin) * f.fyx; }

bool SetupFrameUsable(const SetupFrame& f) {
  return plot::FrameBoundsUsable(f.xmin, f.xmax, f.ymin, SetupYmax(f));
}

bool DiscCentre(const SetupBody& b, float& x, float& y) { return plot::WorldPicturePlace(b.x, b.y, x, y); }

// Works from the scales in plot::Ks(), so DrawKS must have run for this frame. The tip is not
// clipped and may lie outside the frame.
void ArrowTip(const SetupBody& b, double arrowYears, float x, float y, float& tipX, float& tipY) {
  const plot::KsState& ks = plot::Ks();
  tipX = x + static_cast<float>(static_cast<double>(b.vx) * arrowYears * static_cast<double>(ks.ksXscale));
  // Subtracted, since picture rows grow downwards while world y grows upwards.
  tipY = y - static_cast<float>(static_cast<double>(b.vy) * arrowYears * static_cast<double>(ks.ksYscale));
}

void DrawSetupPicture(const SetupProgram& program, const SetupShown& shown) {
  const SetupFrame f = program.frame();
  // Comes first: it sets the scales and the viewport that all the drawing in the loop relies on.
  plot::DrawKS(f.xmin, f.xmax, f.ymin, SetupYmax(f), f.talfelt, f.taldec);
  // The chosen body last, so that its disc lies on top where two meet.
  const int n = program.count();
  for (int k = 1; k <= n; ++k) {
    // With four bodies and number 2 chosen, k = 1, 2, 3, 4 draws 1, 3, 4, 2: from the chosen
    // number on, the others move up one to close the gap.
    const int i = k == n ? shown.selected : (k >= shown.selected ? k + 1 : k);
    const SetupBody b = program.body(i);
    float x = 0, y = 0;
    // A body outside the frame loses its disc, arrow and number, but if chosen its values still
    // appear in the texts.
    if (!DiscCentre(b, x, y)) continue;
    float tipX = 0, tipY = 0;
    ArrowTip(b, shown.arrowYears, x, y, tipX, tipY);
    Arrow(x, y, tipX, tipY, b.colour);
    // The centre is the middle of a pixel, so cutting off the fraction gives that pixel itself.
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    Disc(cx, cy, b.colour);
    if (i == shown.selected) Ring(cx, cy, static_cast<int>(kDiscRadius) + 3, kWhite);
    plot::SetColor(b.colour);
    const plot::KsState& ks = plot::Ks();
    plot::OutTextXY(static_cast<std::int16_t>(cx + 7 - ks.ksLeft - 1), static_cast<std::int16_t>(cy - 14 - ks.ksTop - 1),
                    console::FormatInteger(i, 0));
  }
  // Has to stay last, as it leaves the viewport changed.
  Texts(program, shown, f);
}

}  // namespace screens
