// A program's batch runs under node, on the machine's own files: the same code as the page's,
// for comparing its outputs with the desktop build's. Without --run there are no screens to show.
#include "platform/files/streams.h"
#include "screens/program_start.h"

#include WEB_PROGRAM_BATCH

int main(int argc, char** argv) {
  const screens::CommandLine request = screens::ReadCommandLine(argc, argv);
  if (request.action == screens::CommandLine::Action::Interactive) {
    platform::WriteStderr(std::string(WEB_PROGRAM_NAME) + ": only --run, --help and --version here\n");
    return 2;
  }
  if (const std::optional<int> exit = VOMBER_PROGRAM::StartOutsideTheScreens(request)) return *exit;
  return 0;
}
