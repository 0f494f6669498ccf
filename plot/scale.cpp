// Scale arithmetic of the coordinate frame. Each function computes in extended precision and
// stores its result as a Real6; the stores between the steps are part of the results (a power of
// ten yields its own exponent only because the logarithm's quotient is stored before the floor).
#include "plot/private/scale.h"

#include <cmath>

namespace plot {

using real6::Real6;

Real6 FloorReal(Real6 x) {
  Real6 r = real6::Int(x);
  if (x < 0.0L && r != x) r = r - 1.0L;
  return r;
}

Real6 CeilReal(Real6 x) {
  Real6 r = real6::Int(x);
  if (x > 0.0L && r != x) r = r + 1.0L;
  return r;
}

Real6 RoundToStep(Real6 value, Real6 step) {
  const Real6 q = value / step + 0.5L;
  return step * FloorReal(q);
}

Real6 DecadeExponent(Real6 x) {
  const Real6 q = logl(fabsl(x)) / logl(10.0L);
  return FloorReal(q);
}

Real6 DecadePower(Real6 x) {
  return expl(DecadeExponent(x) * logl(10.0L));
}

Real6 DecadeMantissa(Real6 x) { return x / DecadePower(x); }

}  // namespace plot
