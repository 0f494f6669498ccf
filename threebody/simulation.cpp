// The run loop of vomber3 with its pause, its ways out and its stops on a fault, the start
// picture, the drawing of each step and the text listing. What a displayed step draws is kept
// back in marker_deferral.cpp until the picture can be seen.
#include "threebody/simulation.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "console/crt.h"
#include "console/numbers.h"
#include "plot/frame.h"
#include "plot/graph.h"
#include "plot/world.h"
#include "real6/read_alone.h"
#include "screens/pause_time.h"
#include "screens/run_messages.h"
#include "threebody/marker_deferral.h"
#include "threebody/run_status.h"
#include "threebody/screen.h"
#include "real6/extended.h"

namespace threebody {

namespace {

using screens::kSpace;
using screens::kBoundsMessage;

bool graphicsRun = false;  // the current run draws in the frame
bool delayShows = false;   // the run's delay presents the picture (sinke > 0 on a host that shows)

// A body as its marker or one trail pixel.
void DrawBody(std::uint8_t fmrk, Real6 x, Real6 y, Real6 rmin, Real6 d, std::uint8_t colour) {
  if (fmrk == 1) {
    DrawMarker(x, y, rmin, d, colour);
  } else {
    plot::WorldPutPixel(x, y, colour);
  }
}

// One body of a step in the relative frame: a moving marker, or one more pixel of its trail.
void RelativeStepBody(int body, std::uint8_t fmrk, Real6 xold, Real6 yold, Real6 x, Real6 y,
                      Real6 rmin, Real6 d, std::uint8_t colour) {
  if (fmrk == 1) {
    MoveMarker(body, xold, yold, x, y, rmin, d, colour);
  } else {
    TrailPixel(x, y, colour);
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
// A host that gives no quiet steps (the system host before it has timed any steps, or after a
// pause) is asked again only so many steps later, so that the question costs next to nothing.
constexpr int kQuietAskEvery = 64;
int quietAskIn = 0;

void SettleQuietSteps() {
  console::SkipQuietSteps(quiet.used);
  quiet = QuietSteps{};
}

// The relative frame of the stop positions into xrel3, yrel3, r12; None when it can be drawn.
StepFault RelativeFrameOfStop() {
  ThreeBodyParameters& p = params;
  const StopData& s = p.stopdata;
  ToRelativeFrame(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, p.xrel3, p.yrel3, p.r12);
  if (p.r12 == 0.0_ext) return StepFault::Collision;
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
  DrawBody(p.fmrk1, p.xr1, 0.0_ext, p.rmin1, p.d1, p.col1);
  DrawBody(p.fmrk2, p.xr1 + p.r12, 0.0_ext, p.rmin2, p.d2, p.col2);
  DrawBody(p.fmrk3, p.xrel3, p.yrel3, p.rmin3, p.d3, p.col3);
  return StepFault::None;
}

// Back to the text screen, whichever way the run ends.
void LeaveRun() {
  FlushKeptBack();
  if (graphicsRun) plot::RestoreCrtMode();
  graphicsRun = false;
}

// One short line saying why the run stopped, and a key.
void ReportStop(RunEnd why, std::string_view message) {
  SetRunStopped(why);
  FlushKeptBack();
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

void ReportFault(StepFault fault) { ReportStop(screens::RunEndOf(fault), screens::StopMessageOf(fault)); }

// The key that ends the pause, in p.key.
void ReadPausedKey() {
  SetRunPhase(platform::RunPhase::Paused);
  params.key = console::ReadKey();
  SetRunPhase(platform::RunPhase::Running);
}

// The pause after SPACE; true when the run goes on.
bool Pause() {
  ThreeBodyParameters& p = params;
  if (!graphicsRun) {
    ReadPausedKey();
    return !IsMenuExit(p.key);
  }
  FlushKeptBack();  // the text is drawn in plain colour, and the picture is seen
  screens::DrawPauseTime(p.stopdata.t, p.talfelt, p.taldec, kYellow);
  ReadPausedKey();
  if (IsMenuExit(p.key)) return false;
  screens::DrawPauseTime(p.stopdata.t, p.talfelt, p.taldec, p.bkcol);
  return true;
}

// Run start up to the start picture; false when the run cannot start.
bool StartRun() {
  ThreeBodyParameters& p = params;
  SetRunConstants();
  CopyStartToStop();
  RunStateReady();
  console::ClrScr();
  graphicsRun = false;
  delayShows = p.sinke > 0 && console::DelaysPresent();
  ClearKeptBack();
  quiet = QuietSteps{};
  quietAskIn = 0;
  if (p.fgraf != 1) {
    WritePositions();
    return true;
  }
  const real6::Extended sqrt2 = real6::Sqrt(2.0_ext);
  p.d1 = p.rmin1 / sqrt2;
  p.d2 = p.rmin2 / sqrt2;
  p.d3 = p.rmin3 / sqrt2;
  p.ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
  if (!plot::FrameBoundsUsable(p.xmin, p.xmax, p.ymin, p.ymax)) {
    ReportStop(RunEnd::Bounds, kBoundsMessage);
    return false;
  }
  plot::DrawKS(p.xmin, p.xmax, p.ymin, p.ymax, p.talfelt, p.taldec);
  SetNearnessSlack();
  graphicsRun = true;
  plot::SetWriteMode(plot::XorPut);
  if (const StepFault fault = DrawStartPicture(); fault != StepFault::None) {
    ReportFault(fault);
    LeaveRun();
    return false;
  }
  return true;
}

// The stop data before the latest step, where drawing the step may find a fault (the relative
// frame). Kept in memory rather than in a local: a copy of memory to memory, instead of thirteen
// values held in registers across the step's calls; value by value, as the step has just stored
// them so.
StopData lastFinite;

void KeepLastFinite() {
  const StopData& s = params.stopdata;
  for (Real6 StopData::*value : {&StopData::t, &StopData::x1, &StopData::y1, &StopData::x2,
                                 &StopData::y2, &StopData::x3, &StopData::y3, &StopData::vx1,
                                 &StopData::vy1, &StopData::vx2, &StopData::vy2, &StopData::vx3,
                                 &StopData::vy3})
    lastFinite.*value = real6::ReadAlone(s.*value);
}

// One pass of the main loop; false when the run ends here.
bool RunOneStep() {
  ThreeBodyParameters& p = params;
  // The last finite state stays as stop data on a fault; the step keeps it for its own.
  const bool drawingMayFault = graphicsRun && p.fksrel != 0;
  if (drawingMayFault) KeepLastFinite();
  StepFault fault = AdvanceStepOrKeep();
  if (fault == StepFault::None && (fault = DrawStep()) != StepFault::None) p.stopdata = lastFinite;
  if (fault != StepFault::None) {
    SettleQuietSteps();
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
  if (graphicsRun && (console::FrameDue() || delayShows)) FlushKeptBack();
  console::Delay(p.sinke);
  if (!console::KeyPressed()) {
    // Quiet steps are those with no delay; the console keeps a listing's lines back meanwhile.
    if (p.sinke == 0) {
      if (quietAskIn > 0) {
        --quietAskIn;
      } else if ((quiet.left = console::QuietSteps()) == 0) {
        quietAskIn = kQuietAskEvery;
      }
    }
    return true;
  }
  FlushKeptBack();
  p.key = console::ReadKey();
  if (IsMenuExit(p.key) || (p.key == kSpace && !Pause())) {
    SetRunStopped(RunEnd::Broken);
    return false;
  }
  return true;
}

}  // namespace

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

namespace {

// "t = ...   xk = ...   yk = ...": the time, then body k's position.
void PositionText(const console::ListingLine& line, console::LineText& text) {
  const char digit = static_cast<char>('0' + line.index);
  text.Append("t = ");
  text.Append(console::FormatReal(line.values[0], line.width, line.decimals));
  text.Append("   x");
  text.Append(digit);
  text.Append(" = ");
  text.Append(console::FormatReal(line.values[1], line.width, line.decimals));
  text.Append("   y");
  text.Append(digit);
  text.Append(" = ");
  text.Append(console::FormatReal(line.values[2], line.width, line.decimals));
}

}  // namespace

void WritePositions() {
  const ThreeBodyParameters& p = params;
  const StopData& s = p.stopdata;
  const Real6 xs[3] = {s.x1, s.x2, s.x3};
  const Real6 ys[3] = {s.y1, s.y2, s.y3};
  for (int k = 0; k < 3; ++k)
    console::WriteLnLater({&PositionText, {s.t, xs[k], ys[k]}, k + 1, p.talfelt, p.taldec});
}

StepFault DrawStep() {
  ThreeBodyParameters& p = params;
  if (p.fgraf != 1) {
    WritePositions();
    return StepFault::None;
  }
  if (p.fksrel == 0) return DrawPlainFrameStep();
  // The old frame was the new one of the step before, already found usable.
  ToRelativeFrame(p.xold1, p.yold1, p.xold2, p.yold2, p.xold3, p.yold3, p.xrel3old, p.yrel3old,
                  p.r12old);
  if (const StepFault fault = RelativeFrameOfStop(); fault != StepFault::None) return fault;
  RelativeStepBody(0, p.fmrk1, p.xr1, 0.0_ext, p.xr1, 0.0_ext, p.rmin1, p.d1, p.col1);
  RelativeStepBody(1, p.fmrk2, p.xr1 + p.r12old, 0.0_ext, p.xr1 + p.r12, 0.0_ext, p.rmin2, p.d2,
                   p.col2);
  RelativeStepBody(2, p.fmrk3, p.xrel3old, p.yrel3old, p.xrel3, p.yrel3, p.rmin3, p.d3, p.col3);
  return StepFault::None;
}

namespace {

void RunFromStart() {
  ThreeBodyParameters& p = params;
  if (!StartRun()) return;
  // Neither changes during a run; worked out once, the division leaves the loop.
  const real6::Extended lastStart = p.tstop - p.dt / 10.0_ext;
  while (p.stopdata.t <= lastStart) {
    if (!RunOneStep()) {
      LeaveRun();
      return;
    }
  }
  SettleQuietSteps();
  FlushKeptBack();
  SetRunPhase(platform::RunPhase::Finished);
  p.key = console::ReadKey();
  LeaveRun();
}

}  // namespace

void RunSimulation() {
  BeginRunStatus();
  RunFromStart();
  EndRunStatus();
}

}  // namespace threebody
