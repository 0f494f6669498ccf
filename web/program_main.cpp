// A program in the web page: the data folder made in the browser's storage (seeded with the
// shipped examples on the first visit), then the program as on the desktop with the web host.
// VOMBER_PROGRAM names the program's namespace (nbody or threebody).
#include <emscripten.h>

#include <cstdlib>

#include "console/crt.h"
#include "platform/files/streams.h"
#include "platform/web/web_host.h"
#include "plot/graph.h"
#include "screens/program_start.h"

#include WEB_PROGRAM_BATCH
#include WEB_PROGRAM_SHELL

// The data set a shared link carries: the page puts it into the data folder under a free name
// once the folder is there, and gives its path (relative to /data) to start on; null without one.
EM_JS(char*, vomber_js_linked_file, (), {
  const path = Module.vomberLinkedFile ? Module.vomberLinkedFile() : "";
  if (!path) return 0;
  const size = lengthBytesUTF8(path) + 1;
  const pointer = _malloc(size);
  stringToUTF8(path, pointer, size);
  return pointer;
});

namespace {

// The page's arguments come from its address, which anyone can hand a pupil: a run there may
// show the picture, but it never writes into the browser's data folder.
std::string WritingOutput(const screens::CommandLine& request) {
  if (!request.save.empty()) return "--save";
  if (!request.csv.empty()) return "--csv";
  if (!request.png.empty()) return "--png";
  return {};
}

// The program's end, told to the page. A save's fsync on the browser's storage suspends main, so
// from then on its return is nobody's: the runtime ends here, with the code, whatever waited.
[[noreturn]] void End(int code) {
  emscripten_force_exit(code);
  std::abort();  // not reached: the call does not return
}

}  // namespace

int main(int argc, char** argv) {
  screens::CommandLine request = screens::ReadCommandLine(argc, argv);
  if (const std::string option = WritingOutput(request); !option.empty()) {
    platform::WriteStderr(std::string(WEB_PROGRAM_NAME) + ": " + option +
                          " skriver en fil, og et link må ikke skrive i datamappen\n");
    return screens::kExitUsage;
  }
  std::string why;
  if (!platform::PrepareWebDataFolder(WEB_DATA_FOLDER, why)) {
    platform::WriteStderr(std::string(WEB_PROGRAM_NAME) + ": " + why + "\n");
    End(1);
  }
  if (request.action == screens::CommandLine::Action::Interactive) {
    if (char* linked = vomber_js_linked_file()) {
      request.file = linked;
      std::free(linked);
    }
  }
  if (const std::optional<int> exit = VOMBER_PROGRAM::StartOutsideTheScreens(request)) End(*exit);
  const int code = [&] {
    auto host = platform::CreateWebHost(WEB_PROGRAM_NAME, request.tempo);
    console::Attach(*host);
    plot::Attach(*host);
    return VOMBER_PROGRAM::RunProgramAsLoaded();
  }();
  End(code);
}
