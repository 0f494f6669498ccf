// The double evaluation of the step in lanes of 4 bodies, built for AVX2: the step runs it only
// where the processor has AVX2.
#include "nbody/double_kernel.h"

namespace nbody::fast {

bool StepAvx2(StepData& d) { return Kernel<4>::Step(d); }

}  // namespace nbody::fast
