// Scale arithmetic of the coordinate frame. Each function computes in extended precision and
// stores its result as a Real6; the stores between the steps are part of the results (a power of
// ten yields its own exponent only because the logarithm's quotient is stored before the floor).
#include "plot/private/scale.h"

#include <cmath>
#include "real6/extended.h"

namespace plot {

using real6::Real6;

Real6 FloorReal(Real6 x) {
  Real6 r = real6::Int(x);
  if (x < 0.0_ext && r != x) r = r - 1.0_ext;
  return r;
}

Real6 CeilReal(Real6 x) {
  Real6 r = real6::Int(x);
  if (x > 0.0_ext && r != x) r = r + 1.0_ext;
  return r;
}

Real6 RoundToStep(Real6 value, Real6 step) {
  const Real6 q = value / step + 0.5_ext;
  return step * FloorReal(q);
}

Real6 DecadeExponent(Real6 x) {
  const Real6 q = real6::Ln(real6::Abs(x)) / real6::Ln(10.0_ext);
  return FloorReal(q);
}

Real6 DecadePower(Real6 x) {
  return real6::Exp(DecadeExponent(x) * real6::Ln(10.0_ext));
}

Real6 DecadeMantissa(Real6 x) { return x / DecadePower(x); }

}  // namespace plot
