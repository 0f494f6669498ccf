// vomber3: the three-body teaching program. The command line is answered (and a batch run made)
// before the terminal is touched; then the system host owns the terminal and restores it when it
// is destroyed, however the program ends.
#include "console/crt.h"
#include "threebody/batch.h"
#include "threebody/shell.h"
#if VOMBER_SYSTEM_HOST
#include "platform/hosts/system_host.h"
#else
#include <cstdio>
#endif
#include "plot/graph.h"
#include "screens/program_start.h"

int main(int argc, char** argv) {
  const screens::CommandLine request = screens::ReadCommandLine(argc, argv);
  if (const std::optional<int> exit = threebody::StartOutsideTheScreens(request)) return *exit;
#if VOMBER_SYSTEM_HOST
  auto host = platform::CreateSystemHost("vomber3", request.tempo, request.window);
  if (!host) return 1;
  console::Attach(*host);
  plot::Attach(*host);
  return threebody::RunProgramAsLoaded();
#else
  // A build without the terminal and the window (a cross build): the batch mode alone.
  std::fputs("vomber3: this build has no terminal or window; --run works (see --help)\n", stderr);
  return 2;
#endif
}
