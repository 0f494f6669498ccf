// A program's batch runs under node, on the machine's own files: the same code as the page's,
// for comparing its outputs with the desktop build's. Without --run there are no screens to show.
#include <emscripten.h>

#include "platform/files/streams.h"
#include "screens/program_start.h"

#include WEB_PROGRAM_BATCH

// Emscripten gives the standard streams its terminal device whatever node has behind them, so
// isatty(2) is true even for a file or a pipe and the progress bar would land in it. Where
// node's own stderr is no terminal, the stream writes straight to node's descriptor 2 instead.
EM_JS(void, vomber_js_stderr_as_node_has_it, (), {
  if (typeof process !== 'object' || !process.versions || !process.versions.node) return;
  const stream = FS.getStream(2);
  if (!stream || require('tty').isatty(2)) return;
  stream.tty = undefined;
  stream.stream_ops = undefined;
  stream.nfd = 2;
});

int main(int argc, char** argv) {
  vomber_js_stderr_as_node_has_it();
  const screens::CommandLine request = screens::ReadCommandLine(argc, argv);
  if (request.action == screens::CommandLine::Action::Interactive) {
    platform::WriteStderr(std::string(WEB_PROGRAM_NAME) + ": only --run, --help and --version here\n");
    return 2;
  }
  if (const std::optional<int> exit = VOMBER_PROGRAM::StartOutsideTheScreens(request)) return *exit;
  return 0;
}
