// The names of the print jobs of both programs, and the picture that the print key sends.
#pragma once

#include <string>
#include <string_view>

#include "platform/display.h"

namespace screens {

// "vombern - vbn.000" (UTF-8) from the program's name and the current file name (code page 865);
// the program's name alone while there is no file name. A plain hyphen: PDF printers put the
// title into file names and into metadata that may not be read as UTF-8.
std::string PrintJobTitle(std::string_view program, std::string_view filnavn);

// The picture F12 saves as PNG bytes: `shown` (what the window shows, made by the host), or
// with null the picture shown now itself; titled "<program> - <file> - billede".
bool PictureToPrint(std::string_view program, std::string_view filnavn, const platform::Framebuffer* shown,
                    std::string& png, std::string& title);

}  // namespace screens
