// The command line both programs take: the options and FILE read into a request, and the texts
// of --help and --version. Texts here go to the process's streams as UTF-8, not to the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace screens {

// Exit codes outside the old screens: a batch run that reached its stop time, one that stopped
// on a fault, and a command line or FILE that cannot be used.
inline constexpr int kExitDone = 0;
inline constexpr int kExitRunFault = 1;
inline constexpr int kExitUsage = 2;

struct CommandLine {
  enum class Action { Interactive, Batch, Help, Version, Error };
  Action action = Action::Interactive;
  std::string file;           // FILE; empty for the defaults
  std::string save, csv, png;  // outputs of a batch run; empty when not asked
  std::uint64_t every = 1;    // CSV row every so many steps
  bool window = false;        // --window: the menus in the desktop window too
  bool decimalComma = false;  // CSV with semicolons and decimal commas
  std::optional<double> tempo;  // displayed runs: years a second, 0 free; nothing: as remembered
  std::string error;          // Error: the one line for stderr, without the program's name
};

// Reads the arguments after the program's name.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The usage of every option, and the program's name with the version.
std::string UsageText(std::string_view program);
std::string VersionText(std::string_view program);

// "program: message" and a pointer to --help, one line.
std::string UsageErrorLine(std::string_view program, std::string_view message);

}  // namespace screens
