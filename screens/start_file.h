// The FILE of the command line, loaded before the program starts as "Hent datafil" loads it: its
// folder becomes the data directory and its name the current file name, so that a later save
// goes next to it.
#pragma once

#include <string>
#include <string_view>

#include "console/file_list.h"
#include "platform/cp865.h"
#include "screens/data_file_format.h"

namespace screens {

// FILE (a path of this system, UTF-8) as the data directory and the file name keep it (code page
// 865): a folder of at most 65 characters (relative to the working directory where that makes it
// fit), a name of at most 15. False, with why in UTF-8, when it does not fit.
struct StartFileName {
  std::string bibliotek;
  std::string filnavn;
};
bool SplitStartFile(std::string_view path, StartFileName& name, std::string& why);

// Loads FILE into the parameter set, all or nothing, with the program's own reader. False, with
// why in UTF-8 (naming the file), when it cannot be loaded; the set stays as it was then. The
// interactive start names FILE in the data screen's fields, so it must fit them; a batch run
// reads FILE by its name as it is, and names it in the fields only where it fits.
template <typename Parameters>
bool LoadStartFile(std::string_view path, bool batch, Parameters& params,
                   bool (*parse)(std::string_view bytes, Parameters& p), std::string& why) {
  StartFileName name;
  const bool fits = SplitStartFile(path, name, why);
  if (!fits && !batch) return false;
  why.clear();
  Parameters named = params;
  if (fits) {
    named.bibliotek = name.bibliotek;
    named.bibliotekPrefix = name.bibliotek;
    named.bibliotekPrefix += '\\';
    named.filnavn = name.filnavn;
  }
  const LoadOutcome outcome =
      batch ? LoadWholeSetAt(std::string(path), named, parse)
            : LoadWholeSet(DataFilePath(named.bibliotekPrefix, named.filnavn), named, parse);
  if (!outcome.Ok()) {
    why = std::string(path) + ": " +
          (outcome.file != platform::FileFault::None
               ? platform::Cp865ToUtf8(console::FileFaultReason(outcome.file))
               : std::string("ikke en gyldig datafil for dette program"));
    return false;
  }
  params = named;
  return true;
}

}  // namespace screens
