// The double evaluation of the step in lanes of 8 bodies, built for AVX-512: the step runs it
// only where the processor has AVX-512.
#include "nbody/double_kernel.h"

namespace nbody::fast {

#if defined(__AVX512F__)
bool StepAvx512(StepData& d) { return Kernel<8>::Step(d); }
#else
// Built without the instruction set (another processor): never run, the baseline lanes stand in.
bool StepAvx512(StepData& d) { return Kernel<2>::Step(d); }
#endif

}  // namespace nbody::fast
