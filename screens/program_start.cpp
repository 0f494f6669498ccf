// The command line's part of both programs' start: see program_start.h.
#include "screens/program_start.h"

#include <vector>

#include "console/crt.h"
#include "platform/files/streams.h"
#include "platform/hosts/batch_host.h"
#include "platform/signals.h"
#include "plot/graph.h"
#include "real6/fp_environment.h"
#include "screens/printable.h"

namespace screens {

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
  if (!request.file.empty()) {
    std::string why;
    const std::string file = request.action == Action::Interactive && program.findStartFile
                                 ? program.findStartFile(request.file)
                                 : request.file;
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
  const int code = RunBatch(*program.batch, request, host);
  return code;
}

}  // namespace screens
