// The double evaluation of the step in lanes of 8 bodies, built for AVX-512: the step runs it
// only where the processor has AVX-512.
#include "nbody/double_kernel.h"

namespace nbody::fast {

bool StepAvx512(StepData& d) { return Kernel<8>::Step(d); }

}  // namespace nbody::fast
