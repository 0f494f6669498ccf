// The command line's part of both programs' start: see program_start.h.
#include "screens/program_start.h"

#include <vector>

#include "console/crt.h"
#include "platform/files/streams.h"
#include "platform/hosts/batch_host.h"
#include "platform/process_environment.h"
#include "platform/signals.h"
#include "plot/graph.h"
#include "real6/fp_environment.h"
#include "screens/printable.h"

namespace screens {

namespace {

// The refusal of VOMBER_LANES's value, one line without the program's name.
std::string LanesRefusal(std::string_view value, LanesAnswer answer) {
  const std::string shown = Printable(value);
  if (answer == LanesAnswer::Lacking)
    return "VOMBER_LANES=" + shown + ": denne processor kan ikke køre " + shown;
  return "VOMBER_LANES kræver auto, baseline, avx2, avx512 eller extended, ikke '" + shown + "'";
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  for (int k = 1; k < argc; ++k) args.emplace_back(argv[k]);
  return ParseCommandLine(args);
}

std::optional<int> StartOutsideTheScreens(const ProgramStart& program,
                                          const CommandLine& request) {
  using Action = CommandLine::Action;
  switch (request.action) {
    case Action::Help: platform::WriteStdout(UsageText(program.name)); return kExitDone;
    case Action::Version: platform::WriteStdout(VersionText(program.name)); return kExitDone;
    case Action::Error:
      platform::WriteStderr(UsageErrorLine(program.name, Printable(request.error)));
      return kExitUsage;
    case Action::Interactive:
    case Action::Batch: break;
  }
  // The step's lanes, before anything is loaded or computed.
  const std::string lanes = platform::EnvironmentValue("VOMBER_LANES");
  if (const LanesAnswer answer = program.takeLanes(lanes); answer != LanesAnswer::Taken) {
    platform::WriteStderr(std::string(program.name) + ": " + LanesRefusal(lanes, answer) + "\n");
    return kExitUsage;
  }
  // Every number a run prints or saves would differ in its last bits.
  if (const std::string fault = real6::FloatingPointFault(); !fault.empty()) {
    platform::WriteStderr(std::string(program.name) +
                          ": regnemiljøet er ikke det, programmet er bygget til (" + fault +
                          "); programmet kører ikke\n");
    return kExitRunFault;
  }
  const bool batch = request.action == Action::Batch;
  // A batch run's files are whole or untouched whichever signal ends it, and a closed pipe is
  // a write fault; an interactive session installs its own handlers with the terminal.
  if (batch) platform::signals::InstallForBatch();
  program.setDefaults();
  if (!batch && request.file.empty()) program.chooseDataFolder();
  // FILE is looked up in the data folder alike for a run from the command line, so that the
  // guides' commands work from any folder; the run then knows the file it read.
  CommandLine found = request;
  if (!request.file.empty()) {
    std::string why;
    const std::string file = program.findStartFile ? program.findStartFile(request.file) : request.file;
    found.file = file;
    if (!program.loadStartFile(file, batch, why)) {
      platform::WriteStderr(std::string(program.name) + ": " + Printable(why) + "\n");
      return kExitUsage;
    }
  }
  if (request.action != Action::Batch) return std::nullopt;
  platform::BatchHost host;
  console::Attach(host);
  plot::Attach(host);
  program.checkGraphics();  // always there: the framebuffer model
  const int code = RunBatch(*program.batch, found, host);
  return code;
}

}  // namespace screens
