// The drawing helpers that every screen of vomber3 uses: those both programs share (yellow text,
// blue upper data windows, green lower menu windows), and the numbers in this program's format.
#pragma once

#include "console/crt.h"
#include "console/numbers.h"
#include "screens/layout.h"
#include "threebody/parameters.h"

namespace threebody {

using screens::IsMenuExit;
using screens::kBlack;
using screens::kBlue;
using screens::kEnter;
using screens::kEscape;
using screens::kGreen;
using screens::kYellow;
using screens::OpenWindow;
using screens::WriteAt;
using screens::WriteBlanks;
using screens::WriteMenuPrompt;

// Every real on the screens, the printout and a run's listing uses the parameter set's format.
inline console::String255 Num(real6::Real6 value) {
  return console::FormatReal(value, params.talfelt, params.taldec);
}

}  // namespace threebody
