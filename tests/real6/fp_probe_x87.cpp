// Built to compute double in the x87 unit (tests/real6/CMakeLists.txt): see fp_probes.h.
#include "real6/fp_environment.h"
#include "tests/real6/fp_probes.h"

namespace fp_probes {

std::string CheckBuiltForX87Double() { return real6::FloatingPointFault(); }

}  // namespace fp_probes
