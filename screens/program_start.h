// What both programs do with their command line before any terminal is touched: --help and
// --version answered, a bad option or VOMBER_LANES value refused, the defaults set and FILE
// loaded, and a batch run made on a host of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screens/batch_run.h"
#include "screens/command_line.h"

namespace screens {

// A program's answer to the lanes VOMBER_LANES asks its step to use.
enum class LanesAnswer { Taken, Unknown, Lacking };  // Lacking: this processor cannot run them

struct ProgramStart {
  std::string_view name;
  void (*setDefaults)();
  // The data folder of an interactive start without FILE (a start on FILE works in its folder,
  // a batch run in none).
  void (*chooseDataFolder)();
  // The path FILE of a start, with the screens or with --run, is loaded from (FindStartFile
  // with the program's data folder); null: FILE as given.
  std::string (*findStartFile)(const std::string& file) = nullptr;
  // Loads FILE into the parameter set (for a batch run by any name); false with why (UTF-8,
  // naming the file).
  bool (*loadStartFile)(std::string_view path, bool batch, std::string& why);
  bool (*checkGraphics)();
  const BatchProgram* batch;
  // Takes the value of VOMBER_LANES (empty when unset) for the whole process, or refuses it.
  LanesAnswer (*takeLanes)(std::string_view value);
};

CommandLine ReadCommandLine(int argc, const char* const* argv);

// The exit code when the program ends here; nothing when the interactive program is to start
// with the parameter set as it now is.
std::optional<int> StartOutsideTheScreens(const ProgramStart& program, const CommandLine& request);

}  // namespace screens
