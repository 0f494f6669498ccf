// vomber3 outside its screens: FILE, the batch run's steps (those of RunSimulation without its
// drawing, delay and keys, but with the turning frame's own stops) and its outputs.
#include "threebody/batch.h"

#include <cmath>

#include "plot/frame.h"
#include "screens/data_folder.h"
#include "screens/program_start.h"
#include "screens/start_file.h"
#include "threebody/data_files.h"
#include "threebody/data_screens.h"
#include "threebody/double_step.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"
#include "threebody/run_status.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"
#include "real6/extended.h"

namespace threebody {

namespace {

using screens::RunEnd;

// The turning frame of the stop positions, as the picture shows it.
struct FramePositions {
  Real6 xrel3, yrel3, r12;
};
// The values come from params.stopdata, so they are those of the start only after CopyStartToStop,
// and afterwards those of the latest step.
FramePositions FrameOfStop() {
  const StopData& s = params.stopdata;
  FramePositions f;
  ToRelativeFrame(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, f.xrel3, f.yrel3, f.r12);
  return f;
}

// Why the picture of the turning frame cannot be drawn, as the run finds it.
RunEnd FrameFault(const FramePositions& f) {
  // A zero r12 is tested first, so bodies 1 and 2 in one place end the run as a collision even
  // when the other two values are unusable as well.
  if (f.r12 == 0.0_ext) return RunEnd::Collision;
  for (const Real6 v : {f.xrel3, f.yrel3, f.r12})
    if (!real6::Usable(v)) return RunEnd::Overflow;
  return RunEnd::Finished;
}

// The names must keep the order in which CsvValues adds its numbers: 12 columns, or 18 when fksrel
// is not 0.
void CsvColumns(std::string& line) {
  line += "x1,y1,vx1,vy1,x2,y2,vx2,vy2,x3,y3,vx3,vy3";
  if (params.fksrel != 0) line += ",xks1,yks1,xks2,yks2,xks3,yks3";
}

void CsvValues(std::string& line) {
  const StopData& s = params.stopdata;
  // A comma goes before each number but the first, so the text added to line neither starts nor
  // ends with one.
  bool first = true;
  const auto add = [&](Real6 v) {
    if (!first) line += ',';
    first = false;
    screens::AppendNumber(line, v.AsDouble());
  };
  for (const Real6 v : {s.x1, s.y1, s.vx1, s.vy1, s.x2, s.y2, s.vx2, s.vy2, s.x3, s.y3, s.vx3,
                        s.vy3})
    add(v);
  if (params.fksrel == 0) return;
  const FramePositions f = FrameOfStop();
  // Bodies 1 and 2 both lie on the frame's x axis, hence the two zeros for y: with xr1 = -0.5 and
  // r12 = 1, body 2 is at 0.5.
  const Real6 x2 = params.xr1 + f.r12;  // as the picture places body 2
  for (const Real6 v : {params.xr1, Real6(0.0_ext), x2, Real6(0.0_ext), f.xrel3, f.yrel3}) add(v);
}

// The stop state is moved into the start data before the check, so a false return leaves bytes as
// it was but not params.
bool StopDataFile(std::string& bytes) {
  StopDataToStartData();
  if (!AllRealsUsable(params)) return false;
  bytes = FormatDataFile(params);
  return true;
}

bool DrawsPicture() { return params.fgraf == 1; }

}  // namespace

bool LoadStartFile(std::string_view path, bool batch, std::string& why) {
  return screens::LoadStartFile(path, batch, params, ParseDataFile, why);
}

// tick is given the steps done and answers how many more to take before it is asked again; 0
// breaks off the run. steps counts completed steps only, not one that ended in a fault.
RunEnd RunStepsOnly(std::uint64_t (*tick)(std::uint64_t steps), std::uint64_t& steps) {
  ThreeBodyParameters& p = params;
  steps = 0;
  SetRunConstants();
  // Done before the first possible return, so that a run refused for its bounds or its frame still
  // has the start state in stopdata.
  CopyStartToStop();
  const bool graphics = p.fgraf == 1;
  if (graphics) {
    p.ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
    if (!plot::FrameBoundsUsable(p.xmin, p.xmax, p.ymin, p.ymax)) return RunEnd::Bounds;
  }
  // The picture of the turning frame stops the run where it cannot be drawn, keeping the state
  // before the step that led there.
  const bool frameMayFault = graphics && p.fksrel != 0;
  if (frameMayFault) {
    if (const RunEnd fault = FrameFault(FrameOfStop()); fault != RunEnd::Finished) return fault;
  }
  std::uint64_t untilTick = tick(0);
  if (untilTick == 0) return RunEnd::Broken;
  // The tenth of a step absorbs rounding in the summed time. With tstop = 0.002 and dt = 0.001 the
  // limit is 0.0019: steps start at 0 and 0.001, and a time of 0.0019999 starts no third one. A
  // start beyond the limit takes no step and counts as finished.
  const real6::Extended lastStart = p.tstop - p.dt / 10.0_ext;
  StopData before;
  while (p.stopdata.t <= lastStart) {
    // The frame is tested after the step has already been accepted, so going back needs a copy of
    // its own.
    if (frameMayFault) before = p.stopdata;
    const StepFault fault = AdvanceStepOrKeep();
    if (fault != StepFault::None)
      return screens::RunEndOf(fault);
    if (frameMayFault) {
      if (const RunEnd frame = FrameFault(FrameOfStop()); frame != RunEnd::Finished) {
        p.stopdata = before;
        return frame;
      }
    }
    ++steps;
    // If tick(0) gave 3, the count reaches 0 after the third step and tick(3) is called. A break
    // here keeps that step's state and count.
    if (--untilTick == 0 && (untilTick = tick(steps)) == 0) return RunEnd::Broken;
  }
  return RunEnd::Finished;
}

// The functions read the global params at each call, so the run's values are those of the state
// last written there.
const screens::BatchProgram kBatchProgram{
    .name = "vomber3",
    .runSteps = RunStepsOnly,
    .startState = [] {
      SetRunConstants();
      CopyStartToStop();
    },
    .runDrawn = RunSimulation,
    .lastRunEnd = LastRunEnd,
    .drawsPicture = DrawsPicture,
    .startTime = [] { return static_cast<real6::Extended>(params.tstart); },
    .runTime = [] { return static_cast<real6::Extended>(params.stopdata.t); },
    .stopTime = [] { return static_cast<real6::Extended>(params.tstop); },
    .stepTime = [] { return static_cast<real6::Extended>(params.dt); },
    .startEnergy = StartDataEnergy,
    .runEnergy = RunStateEnergy,
    .startBodies = StartDataBodies,
    .runBodies = RunStateBodies,
    .gravity = [] { return static_cast<real6::Extended>(params.G); },
    .csvColumns = CsvColumns,
    .csvValues = CsvValues,
    .stopDataFile = StopDataFile,
};

std::optional<int> StartOutsideTheScreens(const screens::CommandLine& request) {
  static constexpr screens::ProgramStart kStart{
      .name = "vomber3",
      .setDefaults = SetDefaults,
      .chooseDataFolder = ChooseStartDataFolder,
      .findStartFile = [](const std::string& file) {
        return screens::FindStartFile(file, "vb3data", screens::ShippedDataFolder("vb3data"));
      },
      .loadStartFile = LoadStartFile,
      .checkGraphics = CheckGraphics,
      .batch = &kBatchProgram,
      .takeLanes = [](std::string_view value) {
        // Asked first, so that a lacking value is answered as such and never reaches
        // TakeLanesNamed, whose refusal means Unknown.
        if (LanesLacking(value)) return screens::LanesAnswer::Lacking;
        return TakeLanesNamed(value) ? screens::LanesAnswer::Taken : screens::LanesAnswer::Unknown;
      },
  };
  return screens::StartOutsideTheScreens(kStart, request);
}

}  // namespace threebody
