// The start check of the floating-point environment: quiet in the one the programs run in; each
// fault the exact arithmetic cannot live with (another rounding mode in the x87 unit or in SSE,
// the x87 precision control below 64 bits, contraction, double computed in extended registers)
// named, and the environment as it was afterwards.
#include "real6/fp_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <string>

#if defined(__x86_64__)
#include <xmmintrin.h>

#include "tests/real6/fp_probes.h"
#endif

namespace {

TEST(FloatingPointEnvironment, TheProgramsOwnPasses) { EXPECT_EQ(real6::FloatingPointFault(), ""); }

TEST(FloatingPointEnvironment, AnotherRoundingModeIsNamed) {
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    const std::string says = real6::FloatingPointFault();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(says, "afrundingen er ikke til nærmeste") << mode;
    EXPECT_EQ(real6::FloatingPointFault(), "");
  }
}

#if defined(__x86_64__)

unsigned short X87Control() {
  unsigned short cw = 0;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void SetX87Control(unsigned short cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

TEST(FloatingPointEnvironment, EachFaultIsNamed) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string says;
  };
  const unsigned short x87 = X87Control();
  const unsigned int sse = _mm_getcsr();
  // The x87 unit's precision matters where it computes the extended values, not beside the
  // software type (its rounding mode is the C library's too, so that counts in both).
  const std::string x87Rounding = "afrundingen er ikke til nærmeste";
  const std::string x87Precision = real6::kSoftExtended ? "" : "x87-enhedens præcision er ikke 64 bit";
  const Case cases[] = {
      {"upward", [] { std::fesetround(FE_UPWARD); }, "afrundingen er ikke til nærmeste"},
      {"downward", [] { std::fesetround(FE_DOWNWARD); }, "afrundingen er ikke til nærmeste"},
      {"toward zero", [] { std::fesetround(FE_TOWARDZERO); }, "afrundingen er ikke til nærmeste"},
      {"x87 rounding alone", [&] { SetX87Control(static_cast<unsigned short>(x87 | 0x0c00)); },
       x87Rounding},
      {"SSE rounding alone", [&] { _mm_setcsr((sse & ~0x6000u) | 0x4000u); },
       "afrundingen er ikke til nærmeste"},
      {"x87 at 53 bits", [&] { SetX87Control(static_cast<unsigned short>((x87 & ~0x0300) | 0x0200)); },
       x87Precision},
      {"x87 at 24 bits", [&] { SetX87Control(static_cast<unsigned short>(x87 & ~0x0300)); },
       x87Precision},
  };
  for (const Case& c : cases) {
    c.make();
    const std::string says = real6::FloatingPointFault();
    SetX87Control(x87);
    _mm_setcsr(sse);
    EXPECT_EQ(says, c.says) << c.what;
    EXPECT_EQ(real6::FloatingPointFault(), "") << "after " << c.what;
  }
}

// The probes see what no control word shows: the flags a file was compiled with.
TEST(FloatingPointEnvironment, ContractionAndExcessPrecisionAreCaught) {
  EXPECT_EQ(fp_probes::CheckBuiltForX87Double(), "double regnes med mere end 53 bit");
  if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this processor has no fused multiply-add";
  EXPECT_EQ(fp_probes::CheckBuiltWithFma(), "et produkt og en sum afrundes som ét");
}

#endif

}  // namespace
