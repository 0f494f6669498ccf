// The names of the print jobs of both programs, and the picture that the print key sends.
#pragma once

#include <string>
#include <string_view>

namespace screens {

// "vombern - vbn.000" (UTF-8) from the program's name and the current file name (code page 865);
// the program's name alone while there is no file name. A plain hyphen: PDF printers put the
// title into file names and into metadata that may not be read as UTF-8.
std::string PrintJobTitle(std::string_view program, std::string_view filnavn);

// The picture shown now as PNG bytes, titled "<program> - <file> - billede".
bool PictureToPrint(std::string_view program, std::string_view filnavn, std::string& png, std::string& title);

}  // namespace screens
