// The extended arithmetic that every computation of the programs is done in: 64-bit significand,
// 15-bit exponent, rounding to nearest even. Every code names it as real6::Extended.
#pragma once

namespace real6 {

using Extended = long double;

}  // namespace real6
