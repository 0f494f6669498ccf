// The square root in the benchmarks' plain twins of the exact step, which run in double or in
// real6::Extended.
#pragma once

#include <cmath>
#include <type_traits>

#include "real6/extended.h"

namespace bench {

// The square root of either plain type: the library's for double, the extended one's own.
template <typename T>
T SqrtOf(T x) {
  if constexpr (std::is_same_v<T, double>) {
    return std::sqrt(x);
  } else {
    return real6::Sqrt(x);
  }
}

}  // namespace bench
