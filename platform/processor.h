// Which of the x86 vector instruction sets that the steps' lanes are built for this processor runs.
#pragma once

namespace platform {

enum class VectorSet { Avx2, Avx512 };

inline bool ProcessorRuns(VectorSet set) {
#if defined(__x86_64__)
  return set == VectorSet::Avx2 ? __builtin_cpu_supports("avx2") : __builtin_cpu_supports("avx512f");
#else
  (void)set;
  return false;  // x86 instruction sets
#endif
}

}  // namespace platform
