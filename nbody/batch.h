// vombern outside its screens: the command line's FILE, the batch run's steps and outputs, and
// the start that ties them to the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screens/batch_run.h"
#include "screens/command_line.h"

namespace nbody {

// FILE loaded as "Hent datafil" loads it (a batch run's FILE by any name); false with why.
bool LoadStartFile(std::string_view path, bool batch, std::string& why);

// The run's steps from the start data as RunSimulation takes them, with nothing drawn (see
// screens::BatchProgram).
screens::RunEnd RunStepsOnly(std::uint64_t (*tick)(std::uint64_t steps), std::uint64_t& steps);

extern const screens::BatchProgram kBatchProgram;

// The command line answered before the terminal is touched; the exit code when the program ends
// there.
std::optional<int> StartOutsideTheScreens(const screens::CommandLine& request);

}  // namespace nbody
