// How a text printout is laid out on the page: lp's options for the character pitch, the line
// pitch and the margins. 80 columns go at 12 characters an inch; a wider printout (wide number
// fields) gets a pitch at which its widest line still fits across A4, the narrower of A4 and
// Letter, so that no line is ever wrapped. The printout's bytes are never touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The characters of the longest line of UTF-8 text (lines end at LF, CR or FF).
int WidestLine(std::string_view utf8);

// Characters an inch at which `columns` fit A4's width inside half-inch margins with a little to
// spare: 12 up to 80 columns (the printout's own width), more for wider ones, in tenths.
double CharactersPerInch(int columns);

// The lp options ("-o", "cpi=12", ...) for a text printout.
std::vector<std::string> TextLayoutOptions(std::string_view utf8);

}  // namespace platform
