// The directory list of the data-file screens (16-column fields, 75 names a display, the search
// position kept between displays) and the Danish messages of a save that failed.
#include "console/file_list.h"

#include <algorithm>

#include "console/crt.h"

namespace console {

namespace {

constexpr int kNamesPerDisplay = 75;
constexpr std::size_t kFieldWidth = 16;

void WriteRightAligned(std::string_view name) {
  for (std::size_t i = name.size(); i < kFieldWidth; ++i) Write(' ');
  Write(name.substr(0, kFieldWidth - 1));
}

}  // namespace

// The platform's one text a fault.
std::string_view FileFaultReason(platform::FileFault fault) { return platform::FileFaultText(fault); }

void WriteDirectoryList(std::string_view bibliotekPrefix, std::uint8_t& liststate,
                        DirectorySearch& search) {
  if (liststate == 1) {
    search.entries = platform::ListDirectory(bibliotekPrefix);
    // The first two entries of a search are "." and "..".
    search.next = std::min<std::size_t>(2, search.entries.size());
  }
  for (int i = 0; i < 78; ++i) Write(' ');
  for (int shown = 0; shown < kNamesPerDisplay && search.next < search.entries.size(); ++shown)
    WriteRightAligned(search.entries[search.next++]);
  if (search.next >= search.entries.size()) liststate = 0;
  WriteLn();
}

String255 SaveFailureMessage(std::string_view filnavn, platform::FileFault fault) {
  if (fault == platform::FileFault::NotSynced) {
    // The new file is in place; only its name may not have reached the disk.
    String255 message(filnavn);
    message += " er ";
    message += FileFaultReason(fault);
    message += ", tast <ENTER>";
    return message;
  }
  String255 message(std::string_view("Kan ikke gemme "));
  message += filnavn;
  message += ": ";
  message += FileFaultReason(fault);
  message += ", tast <ENTER>";
  return message;
}

}  // namespace console
