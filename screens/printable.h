// Text from outside (arguments, file names) made safe to show on a terminal: the one way every
// message line of the command line and the batch run shows it.
#pragma once

#include <string>
#include <string_view>

namespace screens {

// Valid UTF-8 stays as it is, except control characters (C0, DEL, C1), which become \xHH (their
// code point for C1, as \u0085); every byte of invalid UTF-8 becomes \xHH.
std::string Printable(std::string_view text);

}  // namespace screens
