// Preloaded into a program by fp_environment_test: before main, puts the floating-point
// environment in the state VOMBER_FP_SPOIL names, as a library loaded into the process could.
#include <cfenv>
#include <cstdlib>
#include <cstring>

namespace {

void SetX87Control(unsigned short cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

unsigned short X87Control() {
  unsigned short cw = 0;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

[[gnu::constructor]] void Spoil() {
  const char* what = std::getenv("VOMBER_FP_SPOIL");
  if (!what) return;
  if (std::strcmp(what, "upward") == 0) std::fesetround(FE_UPWARD);
  if (std::strcmp(what, "toward-zero") == 0) std::fesetround(FE_TOWARDZERO);
  if (std::strcmp(what, "x87-53") == 0)
    SetX87Control(static_cast<unsigned short>((X87Control() & ~0x0300) | 0x0200));
}

}  // namespace
