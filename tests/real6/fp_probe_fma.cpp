// Built to contract products and sums, with FMA (tests/real6/CMakeLists.txt): see fp_probes.h.
#include "real6/fp_environment.h"
#include "tests/real6/fp_probes.h"

namespace fp_probes {

std::string CheckBuiltWithFma() { return real6::FloatingPointFault(); }

}  // namespace fp_probes
