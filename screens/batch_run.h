// A run from the command line, with no terminal and no display: the program's steps taken as
// main-menu key 1 takes them, then what was asked written out (the set with the stop data as
// start data, a CSV table of the run, the end picture), a progress bar on a terminal's stderr,
// and the exit code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/batch_host.h"
#include "screens/command_line.h"
#include "screens/run_messages.h"
#include "real6/extended.h"

namespace screens {

// What a program hands the batch run.
struct BatchProgram {
  std::string_view name;
  // The run's steps from the start data without drawing, exactly as the run takes them: tick(0)
  // once the run state holds the start data, then tick(steps so far) after every `chunk` steps;
  // the steps taken in steps.
  RunEnd (*runSteps)(std::uint64_t chunk, void (*tick)(std::uint64_t steps), std::uint64_t& steps);
  // The run itself on the attached host (drawing in the framebuffer), and how it ended.
  void (*runDrawn)();
  RunEnd (*lastRunEnd)();
  bool (*drawsPicture)();  // fgraf is 1
  // The run's time: at its start, now, at its stop.
  real6::Extended (*startTime)();
  real6::Extended (*runTime)();
  real6::Extended (*stopTime)();
  // The energy of the start data and of the run state now.
  real6::Extended (*startEnergy)();
  real6::Extended (*runEnergy)();
  // The CSV columns after t and before the energy error, and their values now.
  void (*csvColumns)(std::string& line);
  void (*csvValues)(std::string& line);
  // The set with the stop data as start data, as the program's data file; false when a real in
  // it could not be loaded again.
  bool (*stopDataFile)(std::string& bytes);
};

// The run of the command line's Batch request on host (attached to the console and graphics).
int RunBatch(const BatchProgram& program, const CommandLine& request, platform::BatchHost& host);

// A number as the shortest text that reads back as exactly the same double, whatever the locale.
void AppendNumber(std::string& line, double value);

}  // namespace screens
