// The information text of a parameter set: one line of code page 865 characters, padded to its
// full width, that travels in the data files and heads the information screen and the printout.
#pragma once

#include <cstddef>

#include "console/pstring.h"

namespace screens {

inline constexpr std::size_t kInfoLength = 65;
using InfoText = console::PString<kInfoLength>;

}  // namespace screens
