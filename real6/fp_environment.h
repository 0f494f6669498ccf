// The floating-point environment the exact arithmetic is written for: every operation rounded
// once to nearest-even in its own type, the extended type at its full 64-bit significand (the
// x87 unit's precision control at 64 bits on x86), double without excess precision, and no
// product and sum contracted into one rounding. Both programs check it at start and refuse to
// run in another, as every number they print or save would differ in its last bits.
#pragma once

#include <cfenv>
#include <cmath>
#include <string>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "real6/extended.h"

namespace real6 {

// Each including file gets its own copy of the check, compiled with that file's flags, so that
// a file built to contract or to compute double in extended registers is caught where it runs.
namespace {

// Operations whose results differ in the environment's faults. The operands pass through
// volatile so that the compiler cannot fold them at its own precision.
// (The software extended type is integer arithmetic: folding it gives its own results.)
using ProbeExtended = std::conditional_t<kSoftExtended, Extended, volatile Extended>;

inline std::string ProbeFloatingPoint() {
  volatile double one = 1.0, threeQuarterUlp = 0x1.8p-53, halfUlp = 0x1p-53;
  ProbeExtended oneX = 1.0_ext, threeQuarterUlpX = 0x1.8p-64_ext, ulpX = 0x1p-63_ext;
  // The extended type keeps 64 significant bits: 1 + 2^-63 is not 1.
  const Extended sumX = oneX + ulpX;
  if (sumX - oneX != 0x1p-63_ext) return "den udvidede aritmetik har ikke sine 64 bit";
  // Double rounds to 53 bits at once: 1 + 2^-53 is the tie that goes to 1.
  if ((one + halfUlp) - one != 0.0) return "double regnes med mere end 53 bit";
  // Nearest: three quarters of an ulp round away from 1, upwards and downwards alike.
  if (one + threeQuarterUlp != 1.0 + 0x1p-52 || -one - threeQuarterUlp != -1.0 - 0x1p-52 ||
      oneX + threeQuarterUlpX != 1.0_ext + 0x1p-63_ext || -oneX - threeQuarterUlpX != -1.0_ext - 0x1p-63_ext)
    return "afrundingen er ikke til nærmeste";
  // No contraction: (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60 rounds to 1 before the subtraction.
  volatile double a = 1.0 + 0x1p-30, b = 1.0 - 0x1p-30;
  ProbeExtended aX = 1.0_ext + 0x1p-40_ext, bX = 1.0_ext - 0x1p-40_ext;
  if (a * b - one != 0.0 || aX * bX - oneX != 0.0_ext)
    return "et produkt og en sum afrundes som ét";
  return {};
}

// Empty when the environment is the one the exact arithmetic needs; else what is wrong with it,
// in the programs' language (UTF-8).
inline std::string FloatingPointFault() {
  if (std::fegetround() != FE_TONEAREST) return "afrundingen er ikke til nærmeste";
#if defined(__x86_64__) || defined(__i386__)
  if constexpr (!kSoftExtended) {  // the x87 unit computes the extended values
    unsigned short x87 = 0;
    __asm__ volatile("fnstcw %0" : "=m"(x87));
    if (((x87 >> 8) & 3) != 3) return "x87-enhedens præcision er ikke 64 bit";
    if (((x87 >> 10) & 3) != 0) return "afrundingen er ikke til nærmeste";
  }
  if (((_mm_getcsr() >> 13) & 3) != 0) return "afrundingen er ikke til nærmeste";
#endif
  return ProbeFloatingPoint();
}

}  // namespace
}  // namespace real6
