// The double evaluation of the step in lanes of 2 bodies, for every x86-64 processor.
#include "nbody/double_kernel.h"

namespace nbody::fast {

bool StepBaseline(StepData& d) { return Kernel<2>::Step(d); }

}  // namespace nbody::fast
