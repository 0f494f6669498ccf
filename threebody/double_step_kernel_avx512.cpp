// The double evaluation of the step in lanes, built for AVX-512: the step runs it only where the
// processor has AVX-512.
#if defined(__AVX512F__)
#include "threebody/double_step_kernel.h"

namespace threebody::lanes {

bool StepAvx512(StepData& d) { return Kernel<8>(d).Step(); }

}  // namespace threebody::lanes
#else
#include "threebody/double_step_data.h"

namespace threebody::lanes {

// Built without the instruction set (another processor): never run, the baseline stands in.
bool StepAvx512(StepData& d) { return StepBaseline(d); }

}  // namespace threebody::lanes
#endif
