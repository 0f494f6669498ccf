// The data-file screen of vombern (load, save, the directory list, another data directory) and
// the data-file format: 4N + 10 lines, CR line ends, reals in 23 columns.
#pragma once

#include <string>
#include <string_view>

#include "nbody/parameters.h"
#include "platform/files/files.h"

namespace nbody {

void ShowDataFiles();
void DataFileMenu();

// Loads bibliotekPrefix + filnavn, all or nothing: the parameter set changes only when the whole
// file was read. False when the file cannot be read, holds a token that does not convert, an N
// outside 1..MaxN or a real beyond the range of Real6.
bool LoadDataFile();
// Saves the parameter set as bibliotekPrefix + filnavn; the old file stays whole on a failure.
platform::FileFault SaveDataFile();

// The file format on its own, for the two above and for tests.
std::string FormatDataFile(const NBodyParameters& p);
bool ParseDataFile(std::string_view bytes, NBodyParameters& p);

// Whether every real that a file holds is one that a load accepts again.
bool AllRealsUsable(const NBodyParameters& p);

// The old-style path of a data file: the prefix and the name.
std::string DataFilePath(std::string_view name);

}  // namespace nbody
