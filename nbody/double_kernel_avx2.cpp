// The double evaluation of the step in lanes of 4 bodies, built for AVX2: the step runs it only
// where the processor has AVX2.
#include "nbody/double_kernel.h"

namespace nbody::fast {

#if defined(__AVX2__)
bool StepAvx2(StepData& d) { return Kernel<4>::Step(d); }
#else
// Built without the instruction set (another processor): never run, the baseline lanes stand in.
bool StepAvx2(StepData& d) { return Kernel<2>::Step(d); }
#endif

}  // namespace nbody::fast
