// The floating-point check compiled as a program built with the wrong flags would have it: one
// file contracting products and sums on a machine with fused multiply-add, one computing double
// in the x87 unit.
#pragma once

#include <string>

namespace fp_probes {

std::string CheckBuiltWithFma();
std::string CheckBuiltForX87Double();

}  // namespace fp_probes
