// The set-up view's loop: keys and pointer events in, the program's start data changed through
// SetupProgram, the picture drawn anew after every change.
#include "screens/setup_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/crt.h"
#include "plot/graph.h"
#include "plot/world.h"
#include "screens/layout.h"
#include "screens/run_messages.h"
#include "screens/setup_picture.h"
#include "screens/setup_values.h"

namespace screens {

namespace {

using platform::KeyEvent;
using platform::PointerEvent;
namespace scan = platform::scan;

// The keys of the view, each also a control the hosts show (labels in UTF-8).
constexpr KeyEvent kStartKey{'S', 0}, kUndoKey{'F', 0}, kAddKey{'N', 0}, kRemoveKey{0, scan::kDel};
constexpr KeyEvent kNextKey{platform::key::kTab, 0}, kSwitchKey{'V', 0}, kBackKey{platform::key::kEscape, 0};

std::vector<platform::Control> Controls(bool canAdd) {
  std::vector<platform::Control> c{{"Start", kStartKey}, {"Fortryd", kUndoKey}};
  if (canAdd) {
    c.push_back({"Ny vombe", kAddKey});
    c.push_back({"Fjern", kRemoveKey});
  }
  c.push_back({"N\xc3\xa6ste", kNextKey});
  c.push_back({"Sted/pil", kSwitchKey});
  c.push_back({"Venstre", {0, scan::kLeft}});
  c.push_back({"H\xc3\xb8jre", {0, scan::kRight}});
  c.push_back({"Op", {0, scan::kUp}});
  c.push_back({"Ned", {0, scan::kDown}});
  c.push_back({"Tilbage", kBackKey});
  return c;
}

enum class Grip : std::uint8_t { None, Place, Arrow };

struct Drag {
  Grip grip = Grip::None;
  int body = 0;
  float x0 = 0, y0 = 0;  // where the press was
  SetupBody start;       // the body's values then
};

class View {
 public:
  explicit View(const SetupProgram& program) : p_(program) {}

  SetupEnd Run();

 private:
  void Setup();
  void Key(KeyEvent key);
  void Pointer(const PointerEvent& e);
  struct Hit {
    Grip grip = Grip::None;
    bool ring = false;  // only the ring around a disc
    float distance = 0;
  };
  Hit HitOn(int i, float x, float y) const;
  void MoveBy(int i, const SetupBody& from, Grip grip, double dx, double dy);
  void Add();
  void Remove();

  const SetupProgram& p_;
  SetupShown shown_;
  Drag drag_;
  real6::Extended xPerPixel_ = 0, yPerPixel_ = 0;  // world units per picture pixel
  bool done_ = false;
  SetupEnd end_ = SetupEnd::Back;
};

// The mapping's scales come from the frame DrawKS worked out; the arrow scale from the bodies on
// entry, kept while the view is open so that an arrow shows its velocity the same way throughout.
void View::Setup() {
  shown_.canAdd = p_.add != nullptr && p_.remove != nullptr;
  DrawSetupPicture(p_, shown_);
  const plot::KsState& ks = plot::Ks();
  xPerPixel_ = real6::Extended(1) / real6::Extended(ks.ksXscale);
  yPerPixel_ = real6::Extended(1) / real6::Extended(ks.ksYscale);
  double fastest = 0;
  for (int i = 1; i <= p_.count(); ++i) {
    const SetupBody b = p_.body(i);
    fastest = std::fmax(fastest, std::hypot(static_cast<double>(b.vx), static_cast<double>(b.vy)));
  }
  shown_.arrowYears = ArrowYears(static_cast<double>(ks.ksXrange), fastest);
  const double xp = static_cast<double>(xPerPixel_), yp = static_cast<double>(yPerPixel_);
  shown_.placeDecimals = std::max(DragDecimals(xp), DragDecimals(yp));
  shown_.velocityDecimals = std::max(DragDecimals(xp / shown_.arrowYears), DragDecimals(yp / shown_.arrowYears));
}

// Body i moved dx picture pixels to the right and dy down from `from` (x grows to the right, y
// upwards). A place moves from the middle of the pixel the run lights for it, by the inverse of
// the run's mapping (column c is ksXmin + (c - ksLeft) / ksXscale, row r is ksYmin + (ksBottom -
// r) / ksYscale), so that a pixel of movement is a pixel on the picture, never lost on a rounding
// tie. An arrow's tip moves by the velocity times the arrow scale. An axis that did not move
// keeps its value's bits.
void View::MoveBy(int i, const SetupBody& from, Grip grip, double dx, double dy) {
  if (grip == Grip::Place) {
    real6::Real6 baseX = from.x, baseY = from.y;
    float cx = 0, cy = 0;
    if (DiscCentre(from, cx, cy)) {
      const plot::KsState& ks = plot::Ks();
      baseX = real6::Extended(ks.ksXmin) + real6::Extended(cx - 0.5F - ks.ksLeft) * xPerPixel_;
      baseY = real6::Extended(ks.ksYmin) + real6::Extended(ks.ksBottom - (cy - 0.5F)) * yPerPixel_;
    }
    p_.setPlace(i, dx == 0 ? from.x : Dragged(baseX, dx, xPerPixel_, shown_.placeDecimals),
                dy == 0 ? from.y : Dragged(baseY, -dy, yPerPixel_, shown_.placeDecimals));
  } else if (grip == Grip::Arrow) {
    const real6::Extended years(shown_.arrowYears);
    p_.setVelocity(i, Dragged(from.vx, dx, xPerPixel_ / years, shown_.velocityDecimals),
                   Dragged(from.vy, -dy, yPerPixel_ / years, shown_.velocityDecimals));
  }
}

// What a press at (x, y) takes hold of on body i, and how near it came: the tip where it stands
// clear of the disc, the disc itself, and, for an arrow too short to leave the disc, a ring just
// around the disc from which the arrow is pulled out (only where nothing else is hit).
View::Hit View::HitOn(int i, float x, float y) const {
  const SetupBody b = p_.body(i);
  float cx = 0, cy = 0;
  if (!DiscCentre(b, cx, cy)) return {};
  float tx = 0, ty = 0;
  ArrowTip(b, shown_.arrowYears, cx, cy, tx, ty);
  const bool tipClear = std::hypot(tx - cx, ty - cy) > kDiscReach;
  const float toTip = std::hypot(x - tx, y - ty);
  const float toDisc = std::hypot(x - cx, y - cy);
  if (tipClear && toTip <= kTipReach && toTip < toDisc) return {Grip::Arrow, false, toTip};
  if (toDisc <= kDiscReach) return {Grip::Place, false, toDisc};
  if (!tipClear && toDisc <= kDiscReach + kTipReach) return {Grip::Arrow, true, toDisc};
  return {};
}

void View::Pointer(const PointerEvent& e) {
  if (e.kind == PointerEvent::Kind::Down) {
    drag_ = {};
    // The nearest disc or tip; a ring only where neither is hit; the chosen body where two are
    // as near, as it lies on top.
    Hit best;
    int body = 0;
    for (int k = 0; k <= p_.count(); ++k) {
      const int i = k == 0 ? shown_.selected : k;
      const Hit h = HitOn(i, e.x, e.y);
      if (h.grip == Grip::None) continue;
      const bool better = best.grip == Grip::None || (best.ring && !h.ring) ||
                          (best.ring == h.ring && h.distance < best.distance);
      if (better) {
        best = h;
        body = i;
      }
    }
    if (best.grip != Grip::None) {
      drag_ = {best.grip, body, e.x, e.y, p_.body(body)};
      shown_.selected = body;
    }
    return;
  }
  if (drag_.grip == Grip::None) return;
  MoveBy(drag_.body, drag_.start, drag_.grip, e.x - drag_.x0, e.y - drag_.y0);
  if (e.kind == PointerEvent::Kind::Up) drag_ = {};
}

void View::Add() {
  const int from = shown_.selected;
  const SetupBody b = p_.body(from);
  // Beside the chosen body, to its right, or to its left where the right lies outside the frame.
  float cx = 0, cy = 0;
  const bool inside = DiscCentre(b, cx, cy);
  const plot::KsState& ks = plot::Ks();
  const double step = inside && cx + 24.0F >= static_cast<float>(ks.ksRight) ? -24.0 : 24.0;
  const real6::Real6 x = Dragged(b.x, step, xPerPixel_, shown_.placeDecimals);
  if (p_.add(from, x, b.y, b.vx, b.vy)) shown_.selected = p_.count();
}

void View::Remove() {
  if (!p_.remove(shown_.selected)) return;
  if (shown_.selected > p_.count()) shown_.selected = p_.count();
}

void View::Key(KeyEvent key) {
  drag_ = {};  // a key between a press and its release ends the drag
  const char c = static_cast<char>(key.ch >= 'a' && key.ch <= 'z' ? key.ch - 'a' + 'A' : key.ch);
  const int i = shown_.selected;
  if (key == kBackKey || key.ch == platform::key::kEnter) {
    done_ = true;
  } else if (c == 'S') {
    done_ = true;
    end_ = SetupEnd::Start;
  } else if (c == 'F') {
    p_.restore();
    if (shown_.selected > p_.count()) shown_.selected = 1;
  } else if (shown_.canAdd && (c == 'N' || key == KeyEvent{0, scan::kIns})) {
    Add();
  } else if (shown_.canAdd && key == kRemoveKey) {
    Remove();
  } else if (key == kNextKey) {
    shown_.selected = i % p_.count() + 1;
  } else if (c == 'V') {
    shown_.keysMoveArrow = !shown_.keysMoveArrow;
  } else if (key.ch == 0) {
    const Grip grip = shown_.keysMoveArrow ? Grip::Arrow : Grip::Place;
    const SetupBody b = p_.body(i);
    if (key.scan == scan::kLeft) MoveBy(i, b, grip, -1, 0);
    if (key.scan == scan::kRight) MoveBy(i, b, grip, 1, 0);
    if (key.scan == scan::kUp) MoveBy(i, b, grip, 0, -1);
    if (key.scan == scan::kDown) MoveBy(i, b, grip, 0, 1);
  }
}

SetupEnd View::Run() {
  p_.keep();
  Setup();
  platform::Host& host = console::CurrentHost();
  host.SetControls(Controls(shown_.canAdd));
  host.EnablePointer(true);
  while (!done_) {
    DrawSetupPicture(p_, shown_);
    const platform::InputEvent e = host.WaitInput();
    if (e.pointer) {
      Pointer(e.point);
    } else {
      Key(e.key);
    }
  }
  host.EnablePointer(false);
  host.SetControls({});
  return end_;
}

}  // namespace

SetupEnd RunSetupView(const SetupProgram& program) {
  if (!SetupFrameUsable(program.frame())) {
    console::WriteLn(kBoundsMessage);
    console::ReadKey();
    return SetupEnd::Back;
  }
  View view(program);
  const SetupEnd end = view.Run();
  plot::RestoreCrtMode();
  return end;
}

}  // namespace screens
