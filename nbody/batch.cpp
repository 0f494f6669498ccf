// vombern outside its screens: FILE, the batch run's steps (those of RunSimulation without its
// drawing, delay and keys) and its outputs.
#include "nbody/batch.h"

#include "nbody/data_files.h"
#include "nbody/data_screens.h"
#include "nbody/double_step.h"
#include "nbody/dynamics.h"
#include "nbody/parameters.h"
#include "nbody/run_status.h"
#include "nbody/shell.h"
#include "nbody/simulation.h"
#include "plot/frame.h"
#include "screens/data_folder.h"
#include "screens/program_start.h"
#include "screens/start_file.h"
#include "real6/extended.h"

namespace nbody {

namespace {

using screens::RunEnd;

// Names follow the order of params.state, four entries a body, so two bodies give
// x1,y1,vx1,vy1,x2,y2,vx2,vy2. CsvValues must keep the same order and count.
void CsvColumns(std::string& line) {
  for (int i = 1; i <= BodiesInUse(); ++i) {
    const std::string k = std::to_string(i);
    if (i > 1) line += ',';
    line += "x" + k + ",y" + k + ",vx" + k + ",vy" + k;
  }
}

void CsvValues(std::string& line) {
  // One flat walk over the 1-based state: body k holds entries 4k-3 to 4k, so entry 5 is x2.
  for (int k = 1; k <= 4 * BodiesInUse(); ++k) {
    if (k > 1) line += ',';
    screens::AppendNumber(line, params.state[k].AsDouble());
  }
}

// Overwrites the start data in params with the stop data, and they stay overwritten when a real is
// unusable and false is returned; bytes is then left as it was.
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

// tick answers how many steps to take before it is called again; 0 ends the run as Broken.
RunEnd RunStepsOnly(std::uint64_t (*tick)(std::uint64_t steps), std::uint64_t& steps) {
  NBodyParameters& p = params;
  steps = 0;
  if (p.fgraf == 1) {
    // The graphics run refuses a frame it cannot draw before it takes over the start data.
    p.ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
    if (!plot::FrameBoundsUsable(p.xmin, p.xmax, p.ymin, p.ymax)) return RunEnd::Bounds;
  }
  CopyStartData();
  std::uint64_t untilTick = tick(0);
  if (untilTick == 0) return RunEnd::Broken;
  // Neither changes in a run; worked out once, as the comparison takes it each step.
  const real6::Extended lastStart = p.tstop - p.dt / 10.0_ext;
  // The margin of a tenth of a step absorbs rounding in t. With tstart 0, tstop 1 and dt 0.1 the
  // limit is 0.99: the step from 0.9 is taken, and a t of 0.9999 after ten steps does not start an
  // eleventh.
  while (p.t <= lastStart) {
    RungeKuttaStep();
    if (const StepFault fault = LastStepFault(); fault != StepFault::None) {
      UndoStep();  // the last finite state stays as stop data
      return screens::RunEndOf(fault);
    }
    // Counted only after the fault check, so an undone step is not in steps.
    ++steps;
    // If tick(0) gave 3, the next call is tick(3), after the third step; its answer restarts the
    // countdown.
    if (--untilTick == 0 && (untilTick = tick(steps)) == 0) return RunEnd::Broken;
  }
  return RunEnd::Finished;
}

// The lambdas read params when called, so runTime follows t through the run.
const screens::BatchProgram kBatchProgram{
    .name = "vombern",
    .runSteps = RunStepsOnly,
    .startState = CopyStartData,
    .runDrawn = RunSimulation,
    .lastRunEnd = LastRunEnd,
    .drawsPicture = DrawsPicture,
    .startTime = [] { return static_cast<real6::Extended>(params.tstart); },
    .runTime = [] { return static_cast<real6::Extended>(params.t); },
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
      .name = "vombern",
      .setDefaults = SetDefaults,
      .chooseDataFolder = ChooseStartDataFolder,
      .findStartFile = [](const std::string& file) {
        return screens::FindStartFile(file, "vbndata", screens::ShippedDataFolder("vbndata"));
      },
      .loadStartFile = LoadStartFile,
      .checkGraphics = CheckGraphics,
      .batch = &kBatchProgram,
      .takeLanes = [](std::string_view value) {
        // Translates this program's answer into the shared one; Unknown leaves the switch for the
        // return below it.
        switch (TakeLanesNamed(value)) {
          case LanesNamed::Taken: return screens::LanesAnswer::Taken;
          case LanesNamed::Lacking: return screens::LanesAnswer::Lacking;
          case LanesNamed::Unknown: break;
        }
        return screens::LanesAnswer::Unknown;
      },
  };
  return screens::StartOutsideTheScreens(kStart, request);
}

}  // namespace nbody
