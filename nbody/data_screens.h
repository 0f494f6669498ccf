// The two data screens of vombern (bodies on Data 1; N, flags, time, KS and number format on
// Data 2), and the drawing helpers that every screen of the program uses.
#pragma once

#include "console/crt.h"
#include "console/numbers.h"
#include "nbody/parameters.h"
#include "screens/layout.h"

namespace nbody {

void ShowData1();
void Data1Menu();
void ShowData2();
void Data2Menu();

// "Nye startdata = stopdata": the stop data of the last run become the start data, tstart the
// time they were reached.
void StopDataToStartData();

// The screen helpers both programs share, and the number format of this parameter set.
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

// Every real on the screens and the printout uses the parameter set's number format.
inline console::String255 Num(real6::Real6 value) {
  return console::FormatReal(value, params.talfelt, params.taldec);
}

}  // namespace nbody
