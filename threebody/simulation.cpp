// The run loop of vomber3 with its pause, its ways out and its stops on a fault, the start
// picture, the drawing of each step (markers kept back until the picture can be seen) and the
// text listing.
#include "threebody/simulation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include <emmintrin.h>

#include "console/crt.h"
#include "console/numbers.h"
#include "plot/frame.h"
#include "plot/graph.h"
#include "plot/world.h"
#include "screens/run_messages.h"
#include "threebody/screen.h"

namespace threebody {

namespace {

constexpr char kSpace = ' ';

using screens::kBoundsMessage;
using screens::kCollisionMessage;
using screens::kOverflowMessage;

bool graphicsRun = false;  // the current run draws in the frame

void CopyStartToStop() {
  ThreeBodyParameters& p = params;
  StopData& s = p.stopdata;
  s.x1 = p.x1;
  s.y1 = p.y1;
  s.x2 = p.x2;
  s.y2 = p.y2;
  s.x3 = p.x3;
  s.y3 = p.y3;
  s.vx1 = p.vx1;
  s.vx2 = p.vx2;
  s.vx3 = p.vx3;
  s.vy1 = p.vy1;
  s.vy2 = p.vy2;
  s.vy3 = p.vy3;
  s.t = p.tstart;
}

// A body as its marker or one trail pixel.
void DrawBody(std::uint8_t fmrk, Real6 x, Real6 y, Real6 rmin, Real6 d, std::uint8_t colour) {
  if (fmrk == 1) {
    DrawMarker(x, y, rmin, d, colour);
  } else {
    plot::WorldPutPixel(x, y, colour);
  }
}

// ---- Pending markers ------------------------------------------------------------------------
// Exclusive-or drawing commutes: erasing a marker where the framebuffer shows it and drawing it
// where it is now gives the pixels of all the erases and draws of the steps in between, as long
// as nothing is drawn in plain colour on those pixels meanwhile. So a moving marker only notes
// its new place, and the pairs kept back are drawn (flushed) before the picture can be seen
// (the host presents it, or waits for a key) and before a trail pixel or a text may land on one
// of them. Drawing the markers of every step made up most of the price of a displayed run.

struct PendingMarker {
  bool pending = false;
  Real6 xDrawn, yDrawn;    // where the framebuffer shows the marker
  Real6 xWanted, yWanted;  // where it stands by now
  Real6 rmin, d;
  std::uint8_t colour = 0;
  double reachX = 0.0, reachY = 0.0;  // of the nearness test, without the rounding term
};

// The nearness test's view of the pairs kept back, two centres a body (slot 2*body the drawn,
// 2*body+1 the wanted one), laid out for two at a time: a trail pixel is tested against all six
// at once and without a branch per centre. A slot with nothing kept back has a limit of minus
// infinity, so that every finite point is far from it (a NaN point is near all of them, and a
// flush with nothing kept back draws nothing).
struct alignas(16) NearTable {
  double cx[6], cy[6];
  double limitX[6], limitY[6];  // reach plus the rounding term of the centre
};

struct PendingMarkers {
  std::array<PendingMarker, 3> body;
  NearTable near;
  int count = 0;                             // bodies with a pair kept back
  long double slackX = 0.0L, slackY = 0.0L;  // two pixels in world units
  bool defer = true;
};
PendingMarkers pendingMarkers;

constexpr double kFarFromAll = -std::numeric_limits<double>::infinity();

// The distance up to which the marker about (x, y) may cover a pixel, per axis.
inline void SetNearSlot(int slot, const PendingMarker& m, Real6 x, Real6 y) {
  NearTable& t = pendingMarkers.near;
  const double cx = x.AsDouble(), cy = y.AsDouble();
  t.cx[slot] = cx;
  t.cy[slot] = cy;
  t.limitX[slot] = m.reachX + std::fabs(cx) * 0x1p-38;
  t.limitY[slot] = m.reachY + std::fabs(cy) * 0x1p-38;
}

void ClearNearTable() {
  NearTable& t = pendingMarkers.near;
  for (int slot = 0; slot < 6; ++slot) {
    t.cx[slot] = t.cy[slot] = 0.0;
    t.limitX[slot] = t.limitY[slot] = kFarFromAll;
  }
}

// A new run keeps nothing back; its world window sets the slack of the nearness test.
void ClearPendingMarkers() {
  PendingMarkers& pm = pendingMarkers;
  for (PendingMarker& m : pm.body) m.pending = false;
  pm.count = 0;
  ClearNearTable();
}

void SetMarkerSlack() {
  const plot::KsState& ks = plot::Ks();
  pendingMarkers.slackX = 2.0L / ks.ksXscale;
  pendingMarkers.slackY = 2.0L / ks.ksYscale;
}

// Every pair kept back, in body order, as the steps would have drawn it.
void FlushMarkers() {
  PendingMarkers& pm = pendingMarkers;
  if (pm.count == 0) return;
  for (PendingMarker& m : pm.body) {
    if (!m.pending) continue;
    DrawMarker(m.xDrawn, m.yDrawn, m.rmin, m.d, m.colour);
    DrawMarker(m.xWanted, m.yWanted, m.rmin, m.d, m.colour);
    m.pending = false;
  }
  pm.count = 0;
  ClearNearTable();
}

// A marker's pixels lie within |rmin| of its centre, widened by the rounding of its end points
// to Real6 (at most (|centre| + |rmin|) * 2^-40) and by a pixel for the rounding of both points
// to device pixels. The reach takes twice the slack and a relative margin that covers the
// rounding of the test's own double arithmetic.
void SetReach(PendingMarker& m) {
  const PendingMarkers& pm = pendingMarkers;
  const long double r = fabsl(m.rmin);
  constexpr long double kMargin = 1.0L + 0x1p-30L;
  m.reachX = static_cast<double>((r + r * 0x1p-38L + pm.slackX) * kMargin);
  m.reachY = static_cast<double>((r + r * 0x1p-38L + pm.slackY) * kMargin);
}

// A pixel drawn in plain colour at (x, y) would not commute with a pair kept back there: some
// centre lies within its limit on both axes (anything not finite counts as near). In double, as
// the values are doubles and the test runs every step.
inline bool NearPendingMarker(Real6 x, Real6 y) {
  const NearTable& t = pendingMarkers.near;
  const __m128d px = _mm_set1_pd(x.AsDouble()), py = _mm_set1_pd(y.AsDouble());
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
  __m128d far = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  for (int slot = 0; slot < 6; slot += 2) {
    const __m128d dx = _mm_and_pd(_mm_sub_pd(px, _mm_load_pd(&t.cx[slot])), magnitude);
    const __m128d dy = _mm_and_pd(_mm_sub_pd(py, _mm_load_pd(&t.cy[slot])), magnitude);
    // Ordered comparisons: a NaN distance is not beyond the limit.
    const __m128d beyond = _mm_or_pd(_mm_cmpgt_pd(dx, _mm_load_pd(&t.limitX[slot])),
                                     _mm_cmpgt_pd(dy, _mm_load_pd(&t.limitY[slot])));
    far = _mm_and_pd(far, beyond);
  }
  return _mm_movemask_pd(far) != 3;
}

// The steps of a pair kept back that leave its wanted place; kept out of the step's own code.
[[gnu::noinline]] void MoveMarkerSlowly(int body, Real6 xold, Real6 yold, Real6 x, Real6 y,
                                        Real6 rmin, Real6 d, std::uint8_t colour) {
  PendingMarkers& pm = pendingMarkers;
  if (!pm.defer) {
    DrawMarker(xold, yold, rmin, d, colour);
    DrawMarker(x, y, rmin, d, colour);
    return;
  }
  PendingMarker& m = pm.body[body];
  if (m.pending) FlushMarkers();  // an erase elsewhere: what was kept back goes first
  m = PendingMarker{true, xold, yold, x, y, rmin, d, colour};
  SetReach(m);
  SetNearSlot(2 * body, m, xold, yold);
  SetNearSlot(2 * body + 1, m, x, y);
  ++pm.count;
}

// A marker moves: the old one erased, the new one drawn. At the very same place the two draws
// cancel pixel for pixel, so both are left out (body 1 in the relative frame, a body at rest).
// Kept back, a move from where the marker was wanted last only moves the wanted place.
inline void MoveMarker(int body, Real6 xold, Real6 yold, Real6 x, Real6 y, Real6 rmin, Real6 d,
                       std::uint8_t colour) {
  if (SameBits(xold, x) && SameBits(yold, y)) return;
  PendingMarker& m = pendingMarkers.body[body];
  // Never pending while drawing at once.
  if (m.pending && SameBits(m.xWanted, xold) && SameBits(m.yWanted, yold)) [[likely]] {
    m.xWanted = x;
    m.yWanted = y;
    SetNearSlot(2 * body + 1, m, x, y);
    return;
  }
  MoveMarkerSlowly(body, xold, yold, x, y, rmin, d, colour);
}

// One body of a step: a moving marker, or one more pixel of its trail.
[[gnu::always_inline]] inline void StepBody(int body, std::uint8_t fmrk, Real6 xold, Real6 yold,
                                            Real6 x, Real6 y, Real6 rmin, Real6 d,
                                            std::uint8_t colour) {
  if (fmrk == 1) {
    MoveMarker(body, xold, yold, x, y, rmin, d, colour);
  } else {
    if (NearPendingMarker(x, y)) [[unlikely]] FlushMarkers();
    plot::WorldPutPixel(x, y, colour);
  }
}

// ---- The run ---------------------------------------------------------------------------------

// Steps whose frame check, zero delay and key test the host has promised to be quiet (no frame
// due, nothing presented, no key): their calls are left out, and accounted for in one go before
// the host is called again, so that it answers everything after as if it had been asked every
// step. Three host calls a step were a good part of the price of a displayed run.
struct QuietSteps {
  std::uint64_t left = 0;  // still promised
  std::uint64_t used = 0;  // left out, not yet accounted for
};
QuietSteps quiet;

void SettleQuietSteps() {
  console::SkipQuietSteps(quiet.used);
  quiet = QuietSteps{};
}

// The relative frame of the stop positions into xrel3, yrel3, r12; None when it can be drawn.
StepFault RelativeFrameOfStop() {
  ThreeBodyParameters& p = params;
  const StopData& s = p.stopdata;
  ToRelativeFrame(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, p.xrel3, p.yrel3, p.r12);
  if (p.r12 == 0.0L) return StepFault::Collision;
  for (const Real6 v : {p.xrel3, p.yrel3, p.r12})
    if (!real6::Usable(v)) return StepFault::Overflow;
  return StepFault::None;
}

StepFault DrawStartPicture() {
  const ThreeBodyParameters& p = params;
  const StopData& s = p.stopdata;
  if (p.fksrel == 0) {
    DrawBody(p.fmrk1, s.x1, s.y1, p.rmin1, p.d1, p.col1);
    DrawBody(p.fmrk2, s.x2, s.y2, p.rmin2, p.d2, p.col2);
    DrawBody(p.fmrk3, s.x3, s.y3, p.rmin3, p.d3, p.col3);
    return StepFault::None;
  }
  if (const StepFault fault = RelativeFrameOfStop(); fault != StepFault::None) return fault;
  DrawBody(p.fmrk1, p.xr1, 0.0L, p.rmin1, p.d1, p.col1);
  DrawBody(p.fmrk2, p.xr1 + p.r12, 0.0L, p.rmin2, p.d2, p.col2);
  DrawBody(p.fmrk3, p.xrel3, p.yrel3, p.rmin3, p.d3, p.col3);
  return StepFault::None;
}

// Back to the text screen, whichever way the run ends.
void LeaveRun() {
  FlushMarkers();
  if (graphicsRun) plot::RestoreCrtMode();
  graphicsRun = false;
}

// One short line saying why the run stopped, and a key.
void ReportStop(std::string_view message) {
  FlushMarkers();
  if (graphicsRun) {
    // Centred above the frame and its ticks, on the whole screen, in plain colour.
    const plot::KsState& ks = plot::Ks();
    plot::SetViewPort(0, 0, plot::GetMaxX(), plot::GetMaxY(), true);
    plot::SetWriteMode(plot::CopyPut);
    plot::SetColor(kYellow);
    const int left = (plot::GetMaxX() + 1 - 8 * static_cast<int>(message.size())) / 2;
    const int top = ks.ksTop / 2 - 8;
    plot::OutTextXY(static_cast<std::int16_t>(left < 0 ? 0 : left),
                    static_cast<std::int16_t>(top < 0 ? 0 : top), message);
  } else {
    console::WriteLn(message);
  }
  params.key = console::ReadKey();
}

void ReportFault(StepFault fault) {
  ReportStop(fault == StepFault::Collision ? kCollisionMessage : kOverflowMessage);
}

// The pause after SPACE; true when the run goes on.
bool Pause() {
  ThreeBodyParameters& p = params;
  if (!graphicsRun) {
    p.key = console::ReadKey();
    return !IsMenuExit(p.key);
  }
  FlushMarkers();  // the text is drawn in plain colour, and the picture is seen
  const plot::KsState& ks = plot::Ks();
  const Real6 px = ks.ksXmin + ks.ksXrange * 0.05L;
  const Real6 py = ks.ksYmin + ks.ksYrange * 0.05L;
  console::String255 text("t = ");
  text += console::FormatReal(p.stopdata.t, p.talfelt, p.taldec).view();
  plot::SetColor(kYellow);
  plot::WorldOutTextXY(px, py, text);
  p.key = console::ReadKey();
  if (IsMenuExit(p.key)) return false;
  plot::SetColor(p.bkcol);
  plot::WorldOutTextXY(px, py, text);
  return true;
}

// Run start up to the start picture; false when the run cannot start.
bool StartRun() {
  ThreeBodyParameters& p = params;
  SetRunConstants();
  CopyStartToStop();
  console::ClrScr();
  graphicsRun = false;
  ClearPendingMarkers();
  quiet = QuietSteps{};
  if (p.fgraf != 1) {
    WritePositions();
    return true;
  }
  const long double sqrt2 = sqrtl(2.0L);
  p.d1 = p.rmin1 / sqrt2;
  p.d2 = p.rmin2 / sqrt2;
  p.d3 = p.rmin3 / sqrt2;
  p.ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
  if (!plot::FrameBoundsUsable(p.xmin, p.xmax, p.ymin, p.ymax)) {
    ReportStop(kBoundsMessage);
    return false;
  }
  plot::DrawKS(p.xmin, p.xmax, p.ymin, p.ymax, p.talfelt, p.taldec);
  SetMarkerSlack();
  graphicsRun = true;
  plot::SetWriteMode(plot::XorPut);
  if (const StepFault fault = DrawStartPicture(); fault != StepFault::None) {
    ReportFault(fault);
    LeaveRun();
    return false;
  }
  return true;
}

// One pass of the main loop; false when the run ends here.
bool RunOneStep() {
  ThreeBodyParameters& p = params;
  const StopData before = p.stopdata;
  AdvanceStep();
  StepFault fault = LastStepFault();
  if (fault == StepFault::None) fault = DrawStep();
  if (fault != StepFault::None) {
    SettleQuietSteps();
    p.stopdata = before;  // the last finite state stays as stop data
    ReportFault(fault);
    return false;
  }
  if (quiet.left > 0) {
    --quiet.left;
    ++quiet.used;
    return true;
  }
  SettleQuietSteps();
  // The picture is brought up to date when the host may present it in the delay or key test.
  if (graphicsRun && (console::CurrentHost().FrameDue() || p.sinke > 0)) FlushMarkers();
  console::Delay(p.sinke);
  if (!console::KeyPressed()) {
    // Quiet steps are those of a picture with no delay; a text run writes every step anyway.
    if (graphicsRun && p.sinke == 0) quiet.left = console::QuietSteps();
    return true;
  }
  FlushMarkers();
  p.key = console::ReadKey();
  if (IsMenuExit(p.key)) return false;
  if (p.key == kSpace) return Pause();
  return true;
}

}  // namespace

void DrawMarker(Real6 x, Real6 y, Real6 r, Real6 d, std::uint8_t colour) {
  // Each coordinate is rounded as it is passed. Computing them next to the calls is measurably
  // faster than computing the shared corners once up front.
  plot::SetColor(colour);
  plot::WorldMoveTo(x - d, y - d);
  plot::WorldLineTo(x + d, y + d);
  plot::WorldMoveTo(x - d, y + d);
  plot::WorldLineTo(x + d, y - d);
  plot::WorldMoveTo(x - r, y);
  plot::WorldLineTo(x + r, y);
  plot::WorldMoveTo(x, y + r);
  plot::WorldLineTo(x, y - r);
}

void WritePositions() {
  const StopData& s = params.stopdata;
  const Real6 xs[3] = {s.x1, s.x2, s.x3};
  const Real6 ys[3] = {s.y1, s.y2, s.y3};
  for (int k = 0; k < 3; ++k) {
    const char digit = static_cast<char>('1' + k);
    console::Write("t = ");
    console::Write(Num(s.t));
    console::Write("   x");
    console::Write(digit);
    console::Write(" = ");
    console::Write(Num(xs[k]));
    console::Write("   y");
    console::Write(digit);
    console::Write(" = ");
    console::Write(Num(ys[k]));
    console::WriteLn();
  }
}

StepFault DrawStep() {
  ThreeBodyParameters& p = params;
  const StopData& s = p.stopdata;
  if (p.fgraf != 1) {
    WritePositions();
    return StepFault::None;
  }
  if (p.fksrel == 0) {
    StepBody(0, p.fmrk1, p.xold1, p.yold1, s.x1, s.y1, p.rmin1, p.d1, p.col1);
    StepBody(1, p.fmrk2, p.xold2, p.yold2, s.x2, s.y2, p.rmin2, p.d2, p.col2);
    StepBody(2, p.fmrk3, p.xold3, p.yold3, s.x3, s.y3, p.rmin3, p.d3, p.col3);
    return StepFault::None;
  }
  // The old frame was the new one of the step before, already found usable.
  ToRelativeFrame(p.xold1, p.yold1, p.xold2, p.yold2, p.xold3, p.yold3, p.xrel3old, p.yrel3old,
                  p.r12old);
  if (const StepFault fault = RelativeFrameOfStop(); fault != StepFault::None) return fault;
  StepBody(0, p.fmrk1, p.xr1, 0.0L, p.xr1, 0.0L, p.rmin1, p.d1, p.col1);
  StepBody(1, p.fmrk2, p.xr1 + p.r12old, 0.0L, p.xr1 + p.r12, 0.0L, p.rmin2, p.d2, p.col2);
  StepBody(2, p.fmrk3, p.xrel3old, p.yrel3old, p.xrel3, p.yrel3, p.rmin3, p.d3, p.col3);
  return StepFault::None;
}

void RunSimulation() {
  ThreeBodyParameters& p = params;
  if (!StartRun()) return;
  while (p.stopdata.t <= p.tstop - p.dt / 10.0L) {
    if (!RunOneStep()) {
      LeaveRun();
      return;
    }
  }
  SettleQuietSteps();
  FlushMarkers();
  p.key = console::ReadKey();
  LeaveRun();
}

void DeferMarkers(bool on) {
  FlushMarkers();
  pendingMarkers.defer = on;
}

}  // namespace threebody
