// The one set of number-text conversions that every screen, data file, printout, run listing and
// the coordinate frame use.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/pstring.h"
#include "real6/real6.h"

namespace console {

// errorPos: 0 on success, else the 1-based position of the character at which the conversion
// failed (one past the end when the text ended too early); the value is then 0.
struct RealParse {
  real6::Extended value = 0;
  int errorPos = 0;
};
struct IntegerParse {
  std::int32_t value = 0;
  int errorPos = 0;
};

// Blanks, sign, digits, optional point and digits, optional exponent in (-4999, 4999); nothing
// else ("nan", "inf", hexadecimal reals and commas are errors). The value is the correctly
// rounded extended value of the decimal, never -0, read the same in every locale. A value beyond
// the extended range, or whose magnitude reaches 2^127 once stored as a Real6, fails at one past
// the end; a value below the extended range reads as 0, as a Real6 would hold it. An exponent
// fails at the digit that brings its magnitude to 4999.
RealParse ParseReal(std::string_view text);

// A number typed into a field: as ParseReal, and one decimal comma in a text without a point is
// read as the point, as a Danish keyboard types it ("0,5" is 0.5, bit for bit). Data files keep
// to ParseReal.
RealParse ParseTypedReal(std::string_view text);

// Blanks, sign, decimal digits within +-2147483647, or "$" and hexadecimal digits (32 bits).
IntegerParse ParseInteger(std::string_view text);

// decimals >= 0: fixed notation; negative: scientific with max(width - 8, 2) digits. Padded on
// the left to width; a longer text is returned whole (padding beyond 255 characters gives way to
// the text). Overflow marks and NaN give "INF", "-INF" and "NAN", padded the same way. The
// digits are those of the stored value (18 correctly rounded, then half up at the last shown).
// Neither formatter allocates.
String255 FormatReal(real6::Real6 value, int width, int decimals);

String255 FormatInteger(std::int32_t value, int width);

}  // namespace console
