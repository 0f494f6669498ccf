// The printer port: a text device opened once; line ends are CR LF, character 12 ejects the page.
// Each write reports success (true) or an I/O error (false).
#pragma once

#include <string_view>

namespace console {

bool PrinterWrite(std::string_view text);
bool PrinterWriteLn(std::string_view text = {});
bool PrinterFormFeed();

}  // namespace console
