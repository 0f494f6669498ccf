// The coordinate frame: the window put in order and widened when empty, the tick and label steps
// from the decade of each range, the frame position on the screen, and the drawing of frame,
// ticks and labels. Every value passed on or kept is a Real6; comparisons are in extended.
#include "plot/frame.h"

#include <cmath>
#include <utility>

#include "console/numbers.h"
#include "plot/graph.h"
#include "plot/private/scale.h"
#include "real6/extended.h"

namespace plot {

namespace {

using real6::Real6;

struct Window {
  Real6 xmin, xmax, ymin, ymax;
};

// Widens an empty axis by a hundredth of each edge's magnitude plus a hundredth.
void Widen(Real6& lo, Real6& hi) {
  if (static_cast<real6::Extended>(hi) - lo < 1e-30_ext) {
    lo = lo - 0.01_ext * real6::Abs(lo) - 0.01_ext;
    hi = hi + 0.01_ext * real6::Abs(hi) + 0.01_ext;
  }
}

Window NormalisedWindow(Real6 xmin, Real6 xmax, Real6 ymin, Real6 ymax) {
  Window w{xmin, xmax, ymin, ymax};
  if (static_cast<real6::Extended>(w.xmin) > w.xmax) std::swap(w.xmin, w.xmax);
  if (static_cast<real6::Extended>(w.ymin) > w.ymax) std::swap(w.ymin, w.ymax);
  Widen(w.xmin, w.xmax);
  Widen(w.ymin, w.ymax);
  return w;
}

// The major step: a tenth, a quarter, a half or the whole decade of the range, chosen by its
// mantissa, so that the window spans 4.8 to 12 major steps.
void ChooseSteps(Real6 range, FrameAxis& axis) {
  const Real6 m = DecadeMantissa(range);
  Real6 f;
  if (m <= 1.200000001_ext) {
    f = 1.0_ext / 10.0_ext;
  } else if (m <= 3.000000001_ext) {
    f = 1.0_ext / 4.0_ext;
  } else if (m <= 6.000000001_ext) {
    f = 1.0_ext / 2.0_ext;
  } else {
    f = 1.0_ext;
  }
  axis.major = f * DecadePower(range);
  axis.minor = axis.major / 5.0_ext;
  axis.label = axis.major * 2.0_ext;
}

// The first multiple of step at or above lo, allowing lo a relative hair of 1e-9.
Real6 FirstMark(Real6 lo, Real6 step) {
  const Real6 q = (lo - real6::Abs(lo) * 1e-9_ext) / step;
  return step * CeilReal(q);
}

// Ticks from lo to hi (with the same hair at hi); majorLength and minorLength in world units.
void PlanTicks(Real6 lo, Real6 hi, Real6 majorLength, Real6 minorLength, FrameAxis& axis) {
  const real6::Extended end = hi + real6::Abs(hi) * 1e-9_ext;
  Real6 t = FirstMark(lo, axis.minor);
  for (int n = 0; n < kMaxFrameMarks && t <= end; ++n) {
    const bool major = real6::Abs(t - RoundToStep(t, axis.major)) <= 0.1_ext * axis.minor;
    axis.ticks.push_back(FrameTick{t, major, major ? majorLength : minorLength});
    const Real6 next = t + axis.minor;
    if (SameBits(next, t)) break;
    t = next;
  }
}

// Label values from lo to hi; the text point of each is given by place(t).
template <typename Place>
void PlanLabels(Real6 lo, Real6 hi, const FramePlan& plan, FrameAxis& axis, Place place) {
  const real6::Extended end = hi + real6::Abs(hi) * 1e-9_ext;
  Real6 t = FirstMark(lo, axis.label);
  for (int n = 0; n < kMaxFrameMarks && t <= end; ++n) {
    FrameLabel label{t, {}, {}, console::FormatReal(t, plan.talfelt, plan.taldec)};
    place(t, label);
    axis.labels.push_back(label);
    const Real6 next = t + axis.label;
    if (SameBits(next, t)) break;
    t = next;
  }
}

void PlaceFrame(FramePlan& plan, std::int16_t maxX, std::int16_t maxY) {
  KsState& ks = plan.ks;
  ks.ksMaxX = maxX;
  ks.ksMaxY = maxY;
  ks.ksLeft = static_cast<std::int16_t>(real6::Round(ks.ksMaxX * 0.15_ext));
  ks.ksRight = static_cast<std::int16_t>(real6::Round(ks.ksMaxX * 0.95_ext));
  ks.ksTop = static_cast<std::int16_t>(real6::Round(ks.ksMaxY * 0.083_ext));
  ks.ksBottom = static_cast<std::int16_t>(real6::Round(ks.ksMaxY * 0.917_ext));
  ks.ksWidth = static_cast<std::int16_t>(ks.ksRight - ks.ksLeft);
  ks.ksHeight = static_cast<std::int16_t>(ks.ksBottom - ks.ksTop);
  ks.ksXscale = ks.ksWidth / static_cast<real6::Extended>(ks.ksXrange);
  ks.ksYscale = ks.ksHeight / static_cast<real6::Extended>(ks.ksYrange);
}

}  // namespace

bool FrameBoundsUsable(Real6 xmin, Real6 xmax, Real6 ymin, Real6 ymax) {
  for (const Real6 v : {xmin, xmax, ymin, ymax}) {
    if (!real6::Usable(v)) return false;
  }
  const Window w = NormalisedWindow(xmin, xmax, ymin, ymax);
  const Real6 xrange = w.xmax - w.xmin, yrange = w.ymax - w.ymin;
  for (const Real6 v : {w.xmin, w.xmax, w.ymin, w.ymax, xrange, yrange}) {
    if (!real6::Usable(v)) return false;
  }
  return true;
}

FramePlan PlanKS(Real6 xmin, Real6 xmax, Real6 ymin, Real6 ymax, std::int8_t talfelt,
                 std::int8_t taldec, std::int16_t maxX, std::int16_t maxY) {
  FramePlan plan;
  plan.talfelt = talfelt;
  plan.taldec = taldec;
  if (plan.talfelt > 10) {
    plan.talfelt = 10;
    if (plan.taldec > 7) plan.taldec = 7;
  }
  const Window w = NormalisedWindow(xmin, xmax, ymin, ymax);
  KsState& ks = plan.ks;
  ks.ksXrange = w.xmax - w.xmin;
  ks.ksYrange = w.ymax - w.ymin;
  ChooseSteps(ks.ksXrange, plan.x);
  ChooseSteps(ks.ksYrange, plan.y);
  ks.ksXmin = w.xmin;
  ks.ksXmax = w.xmax;
  ks.ksYmin = w.ymin;
  ks.ksYmax = w.ymax;
  PlaceFrame(plan, maxX, maxY);

  PlanTicks(w.xmin, w.xmax, 0.026_ext * ks.ksYrange, 0.013_ext * ks.ksYrange, plan.x);
  PlanTicks(w.ymin, w.ymax, 0.02_ext * ks.ksXrange, 0.01_ext * ks.ksXrange, plan.y);

  // x labels hang below the frame, moved left by about their width in label units.
  const real6::Extended shift =
      plan.taldec >= 0 ? (plan.talfelt - plan.taldec) - 0.5_ext : plan.talfelt - 3.5_ext;
  PlanLabels(w.xmin, w.xmax, plan, plan.x, [&](Real6 t, FrameLabel& l) {
    l.x = t - ks.ksXrange * 0.015_ext * shift;
    l.y = w.ymin - ks.ksYrange / 25.0_ext;
  });
  // y labels end about two label units left of the frame.
  PlanLabels(w.ymin, w.ymax, plan, plan.y, [&](Real6 t, FrameLabel& l) {
    l.x = w.xmin - ks.ksXrange * 0.015_ext * (plan.talfelt + 2);
    l.y = t + ks.ksYrange * 0.01_ext;
  });
  return plan;
}

void DrawKS(Real6 xmin, Real6 xmax, Real6 ymin, Real6 ymax, std::int8_t talfelt,
            std::int8_t taldec) {
  SetGraphMode(GetGraphMode());
  SetColor(14);
  const FramePlan plan = PlanKS(xmin, xmax, ymin, ymax, talfelt, taldec, GetMaxX(), GetMaxY());
  const KsState& ks = plan.ks;
  Ks() = ks;
  const auto left = static_cast<std::int16_t>(ks.ksLeft + 1);
  const auto top = static_cast<std::int16_t>(ks.ksTop + 1);
  const auto right = static_cast<std::int16_t>(ks.ksRight - 1);
  const auto bottom = static_cast<std::int16_t>(ks.ksBottom - 1);
  SetViewPort(left, top, right, bottom, false);

  WorldMoveTo(ks.ksXmin, ks.ksYmin);
  WorldLineTo(ks.ksXmax, ks.ksYmin);
  WorldLineTo(ks.ksXmax, ks.ksYmax);
  WorldLineTo(ks.ksXmin, ks.ksYmax);
  WorldLineTo(ks.ksXmin, ks.ksYmin);

  for (const FrameTick& tick : plan.x.ticks) {
    WorldMoveTo(tick.t, ks.ksYmin - tick.length);
    WorldLineTo(tick.t, ks.ksYmin);
    WorldMoveTo(tick.t, ks.ksYmax + tick.length);
    WorldLineTo(tick.t, ks.ksYmax);
  }
  for (const FrameTick& tick : plan.y.ticks) {
    WorldMoveTo(ks.ksXmin - tick.length, tick.t);
    WorldLineTo(ks.ksXmin, tick.t);
    WorldMoveTo(ks.ksXmax + tick.length, tick.t);
    WorldLineTo(ks.ksXmax, tick.t);
  }
  for (const FrameLabel& label : plan.x.labels) WorldOutTextXY(label.x, label.y, label.text);
  for (const FrameLabel& label : plan.y.labels) WorldOutTextXY(label.x, label.y, label.text);

  SetViewPort(left, top, right, bottom, true);
}

}  // namespace plot
