// The double evaluation of the step in lanes, built for WebAssembly SIMD: four lanes as two
// vectors of two, which the browser build's step takes.
#if defined(__wasm_simd128__)
#include "threebody/double_step_kernel.h"

namespace threebody::lanes {

bool StepSimd128(StepData& d) { return Kernel<4>(d).Step(); }

}  // namespace threebody::lanes
#else
#include "threebody/double_step_data.h"

namespace threebody::lanes {

// Built without WebAssembly SIMD (a native build): never run, the baseline stands in.
bool StepSimd128(StepData& d) { return StepBaseline(d); }

}  // namespace threebody::lanes
#endif
