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

// The reasons, short enough that the whole line fits a window row with a 15-character name.
// Code page 865: \x91 is "ae", \x9B "o slash", \x86 "a ring".
std::string_view FileFaultReason(platform::FileFault fault) {
  using platform::FileFault;
  switch (fault) {
    case FileFault::None: return "ukendt fejl";
    case FileFault::NotFound: return "filen findes ikke";
    case FileFault::NotRegularFile: return "ikke en almindelig fil";
    case FileFault::NoPermission: return "ingen adgang";
    case FileFault::TooLarge: return "filen er for stor";
    case FileFault::ReadFailed: return "l\x91sefejl";
    case FileFault::ChangedWhileRead: return "filen blev \x91ndret undervejs";
    case FileFault::DirectoryMissing: return "biblioteket findes ikke";
    case FileFault::ReadOnly: return "disken er skrivebeskyttet";
    case FileFault::DiskFull: return "disken er fuld";
    case FileFault::WriteFailed: return "skrivefejl";
    case FileFault::RenameFailed: return "filen kan ikke erstattes";
    case FileFault::Exists: return "filen findes allerede";
    case FileFault::NotSynced: return "ikke sikret p\x86 disk";
  }
  return "ukendt fejl";
}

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
    message += " er gemt, men m\x86ske ikke sikret p\x86 disk endnu, tast <ENTER>";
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
