// The double evaluation of the step in lanes, built for AVX2: the step runs it only where the
// processor has AVX2.
#if defined(__AVX2__)
#include "threebody/double_step_kernel.h"

namespace threebody::lanes {

bool StepAvx2(StepData& d) { return Kernel<4>(d).Step(); }

}  // namespace threebody::lanes
#else
#include "threebody/double_step_data.h"

namespace threebody::lanes {

// Built without the instruction set (another processor): never run, the baseline stands in.
bool StepAvx2(StepData& d) { return StepBaseline(d); }

}  // namespace threebody::lanes
#endif
