// The directory list of the data-file screens and the messages of their failed saves, shared by
// both programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/pstring.h"
#include "platform/files/files.h"

namespace console {

// The directory search position, carried from one display to the next.
struct DirectorySearch {
  std::vector<std::string> entries;
  std::size_t next = 0;
};

// Writes the list at the cursor of the current window: with liststate 1 a new search of the
// prefix starts and its first two entries are passed over; 78 blanks; then up to 75 names, each
// right-aligned in 16 columns; liststate becomes 0 when the search has no entry left.
void WriteDirectoryList(std::string_view bibliotekPrefix, std::uint8_t& liststate,
                        DirectorySearch& search);

// Why a file could not be read or saved, a few Danish words in code page 865.
std::string_view FileFaultReason(platform::FileFault fault);

// One short Danish line naming the file and the reason a save failed, ending in ", tast <ENTER>";
// for NotSynced the line says that the file was saved but may not be safe on the disk yet.
String255 SaveFailureMessage(std::string_view filnavn, platform::FileFault fault);

}  // namespace console
