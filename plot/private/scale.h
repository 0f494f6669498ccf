// Scale arithmetic on six-byte reals: whole-number floor and ceiling, rounding to a step, and
// the split of a number into a power of ten and a mantissa. Every result is stored as a Real6.
#pragma once

#include "real6/real6.h"

namespace plot {

real6::Real6 FloorReal(real6::Real6 x);
real6::Real6 CeilReal(real6::Real6 x);
real6::Real6 RoundToStep(real6::Real6 value, real6::Real6 step);  // step != 0
real6::Real6 DecadeExponent(real6::Real6 x);  // x != 0
real6::Real6 DecadePower(real6::Real6 x);     // x != 0
real6::Real6 DecadeMantissa(real6::Real6 x);  // x != 0

}  // namespace plot
