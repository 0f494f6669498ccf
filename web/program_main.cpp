// A program in the web page: the data folder made in the browser's storage (seeded with the
// shipped examples on the first visit), then the program as on the desktop with the web host.
// VOMBER_PROGRAM names the program's namespace (nbody or threebody).
#include "console/crt.h"
#include "platform/files/streams.h"
#include "platform/web/web_host.h"
#include "plot/graph.h"
#include "screens/program_start.h"

#include WEB_PROGRAM_BATCH
#include WEB_PROGRAM_SHELL

int main(int argc, char** argv) {
  const screens::CommandLine request = screens::ReadCommandLine(argc, argv);
  std::string why;
  if (!platform::PrepareWebDataFolder(WEB_DATA_FOLDER, why)) {
    platform::WriteStderr(std::string(WEB_PROGRAM_NAME) + ": " + why + "\n");
    return 1;
  }
  if (const std::optional<int> exit = VOMBER_PROGRAM::StartOutsideTheScreens(request)) return *exit;
  auto host = platform::CreateWebHost(WEB_PROGRAM_NAME, request.tempo);
  console::Attach(*host);
  plot::Attach(*host);
  return VOMBER_PROGRAM::RunProgramAsLoaded();
}
