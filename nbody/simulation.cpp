// The simulation run of vombern: run start, the main loop with its drawing, delay and keys, the
// pause with the time shown in the frame, and the stop of a run whose numbers cannot go on.
#include "nbody/simulation.h"

#include <array>
#include <cstdint>

#include "console/crt.h"
#include "console/numbers.h"
#include "nbody/dynamics.h"
#include "nbody/run_status.h"
#include "plot/frame.h"
#include "plot/graph.h"
#include "plot/world.h"
#include "screens/layout.h"
#include "screens/pause_time.h"
#include "real6/extended.h"

namespace nbody {

namespace {

using screens::IsMenuExit;
using screens::kSpace;
using screens::kYellow;

// "t = ...   x( i) = ...   y( i) = ...": the time, then body i's position.
void ListingText(const console::ListingLine& line, console::LineText& text) {
  text.Append("t = ");
  text.Append(console::FormatReal(line.values[0], line.width, line.decimals));
  text.Append("   x(");
  text.Append(console::FormatInteger(line.index, 2));
  text.Append(") = ");
  text.Append(console::FormatReal(line.values[1], line.width, line.decimals));
  text.Append("   y(");
  text.Append(console::FormatInteger(line.index, 2));
  text.Append(") = ");
  text.Append(console::FormatReal(line.values[2], line.width, line.decimals));
}

// One short line saying why the run stopped, the picture or the listing left as it is; a key.
void ReportStop(RunEnd why, std::string_view message, bool graphics) {
  SetRunStopped(why);
  if (graphics) {
    // Above the frame and its ticks, on the whole screen.
    const plot::KsState& ks = plot::Ks();
    plot::SetViewPort(0, 0, plot::GetMaxX(), plot::GetMaxY(), true);
    plot::SetColor(kYellow);
    const int top = ks.ksTop / 2 - 8;
    plot::OutTextXY(ks.ksLeft, static_cast<std::int16_t>(top < 0 ? 0 : top), message);
  } else {
    console::WriteLn(message);
  }
  console::ReadKey();
}

// The key that ends the pause.
char PausedKey() {
  SetRunPhase(platform::RunPhase::Paused);
  const char key = console::ReadKey();
  SetRunPhase(platform::RunPhase::Running);
  return key;
}

// The pause after SPACE; true when the run goes on.
bool Pause(bool graphics) {
  const NBodyParameters& p = params;
  if (!graphics) return !IsMenuExit(PausedKey());
  screens::DrawPauseTime(p.t, p.talfelt, p.taldec, kYellow);
  if (IsMenuExit(PausedKey())) return false;
  screens::DrawPauseTime(p.t, p.talfelt, p.taldec, p.bkcol);
  return true;
}

// Run start up to the first picture or listing; false when the frame cannot be drawn.
bool StartRun(bool graphics) {
  NBodyParameters& p = params;
  if (graphics) {
    p.ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
    if (!plot::FrameBoundsUsable(p.xmin, p.xmax, p.ymin, p.ymax)) {
      console::ClrScr();
      ReportStop(RunEnd::Bounds, kBoundsMessage, false);
      return false;
    }
  }
  CopyStartData();
  RunStateReady();
  console::ClrScr();
  if (graphics) {
    plot::DrawKS(p.xmin, p.xmax, p.ymin, p.ymax, p.talfelt, p.taldec);
    DrawBodies();
  } else {
    ListPositions();
  }
  return true;
}

// One pass of the main loop; false when the run ends here.
bool RunOneStep(bool graphics) {
  NBodyParameters& p = params;
  const int n = BodiesInUse();
  for (int i = 1; i <= n; ++i) {
    p.xold[i] = p.state[StateX(i)];
    p.yold[i] = p.state[StateY(i)];
  }
  RungeKuttaStep();
  if (const StepFault fault = LastStepFault(); fault != StepFault::None) {
    UndoStep();  // the last finite state stays as stop data
    ReportStop(screens::RunEndOf(fault), screens::StopMessageOf(fault), graphics);
    return false;
  }
  if (graphics) {
    if (p.fmrk == 1) EraseBodies();
    DrawBodies();
  } else {
    ListPositions();
  }
  console::Delay(p.sinke);
  if (!console::KeyPressed()) return true;
  const char key = console::ReadKey();
  if (IsMenuExit(key)) {
    SetRunStopped(RunEnd::Broken);
    return false;
  }
  if (key == kSpace && !Pause(graphics)) {
    SetRunStopped(RunEnd::Broken);
    return false;
  }
  return true;
}

}  // namespace

void CopyStartData() {
  NBodyParameters& p = params;
  for (int i = 1; i <= BodiesInUse(); ++i) {
    p.state[StateX(i)] = p.x[i];
    p.state[StateY(i)] = p.y[i];
    p.state[StateVx(i)] = p.vx[i];
    p.state[StateVy(i)] = p.vy[i];
  }
  p.t = p.tstart;
  p.dt2 = p.dt / 2.0_ext;
  p.dt6 = p.dt / 6.0_ext;
}

void DrawBodies() {
  const NBodyParameters& p = params;
  if (p.fmrk == 0) {
    // WorldPutPixel for each body, in two rounds: all device points, then all pixels, since a
    // pixel store waiting for its address would hold up the next body's arithmetic.
    const int n = BodiesInUse();
    std::array<std::int16_t, MaxN + 1> X, Y;
    std::array<bool, MaxN + 1> fits;
    for (int i = 1; i <= n; ++i)
      fits[i] = plot::WorldDevicePoint(p.state[StateX(i)], p.state[StateY(i)], X[i], Y[i]);
    for (int i = 1; i <= n; ++i) {
      if (fits[i]) plot::PutPixel(X[i], Y[i], BodyColour(i));
    }
    return;
  }
  for (int i = 1; i <= BodiesInUse(); ++i) {
    plot::SetColor(BodyColour(i));
    plot::WorldCircle(p.state[StateX(i)], p.state[StateY(i)], p.rmin[i]);
  }
}

void EraseBodies() {
  const NBodyParameters& p = params;
  for (int i = 1; i <= BodiesInUse(); ++i) {
    plot::SetColor(p.bkcol);
    plot::WorldCircle(p.xold[i], p.yold[i], p.rmin[i]);
  }
}

void ListPositions() {
  const NBodyParameters& p = params;
  for (int i = 1; i <= BodiesInUse(); ++i)
    console::WriteLnLater({&ListingText, {p.t, p.state[4 * i - 3], p.state[4 * i - 2]}, i,
                           p.talfelt, p.taldec});
}

void RunSimulation() {
  NBodyParameters& p = params;
  const bool graphics = p.fgraf == 1;
  BeginRunStatus();
  if (StartRun(graphics)) {
    bool finished = true;
    // Neither changes in a run; worked out once, as the comparison takes it each step.
    const real6::Extended lastStart = p.tstop - p.dt / 10.0_ext;
    while (p.t <= lastStart) {
      if (!RunOneStep(graphics)) {
        finished = false;
        break;
      }
    }
    if (finished) {
      SetRunPhase(platform::RunPhase::Finished);
      console::ReadKey();  // the picture or the text stays until a key
    }
  }
  EndRunStatus();
  plot::RestoreCrtMode();
}

}  // namespace nbody
