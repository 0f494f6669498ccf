// The process's own streams for what runs outside the screens (the command line and batch
// runs): stdout and stderr, whether stderr is a terminal, and a shorter form of a long directory
// path. Files, stdout among them, are written by the one writer (writer.h).
#pragma once

#include <string>
#include <string_view>

namespace platform {

void WriteStdout(std::string_view bytes);
void WriteStderr(std::string_view bytes);
bool StderrIsTerminal();

// The directory as a path relative to the working directory where that is shorter; else as it
// is.
std::string ShorterDirectoryPath(const std::string& directory);

}  // namespace platform
