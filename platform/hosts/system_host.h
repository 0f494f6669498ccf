// The host of a real session: the user's terminal through ncursesw, the desktop window through
// SDL2 when a display is there, graphics drawn into the terminal otherwise, the print service,
// the clocks and the signals.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace platform {

// Null, after one line on stderr saying that a terminal of at least 80x25 is needed, when
// standard input or output is not a terminal and there is no display. The terminal is taken
// over at the first presentation and restored when the host is destroyed, at Ctrl+C, SIGTERM,
// SIGHUP, SIGQUIT and on a crash. A host that never presented writes the text rows the program left on its screen
// to standard output when it is destroyed, as the old screen kept them after the program ended
// (so a start that fails with "Graphics error:..." leaves that line in the terminal).
// Displayed runs go at tempo (years a second, 0 free) when given, else at the tempo remembered
// in the user's settings for the run's data file, else at the data's own (tempo_choice.h); a
// tempo set by key during a run holds for that file, and is remembered there for later starts.
//
// With a display at hand and no terminal (started from the desktop), or with `window`, the whole
// program is in the desktop window instead: the text screens drawn in the programs' font, every
// key from the window, closing it ends the program.
std::unique_ptr<Host> CreateSystemHost(std::string_view programName,
                                       std::optional<double> tempo = std::nullopt, bool window = false);

// The same host on given streams and terminal type, with no desktop window, for benchmarks of
// the presentation (e.g. on /dev/null). Takes the streams over at the first presentation.
std::unique_ptr<Host> CreateSystemHostOn(std::FILE* out, std::FILE* in, const char* term);

}  // namespace platform
