// A stored real read on its own, for code that reads values the arithmetic has just stored one
// by one: the compiler would read two neighbours with one wide load, and a load that spans two
// narrower stores just made waits until both have reached the cache.
#pragma once

#include "real6/plain_twins.h"
#include "real6/real6.h"

namespace real6 {

// The empty asm keeps the value in a register of its own, so no wider load can take it along.
inline Real6 ReadAlone(Real6 v) {
  if constexpr (kPlainTwins) return v;
  double d = v.AsDouble();
#if defined(__x86_64__)
  __asm__("" : "+x"(d));
#elif defined(__aarch64__)
  __asm__("" : "+w"(d));
#else
  __asm__("" : "+m"(d));
#endif
  return Real6::FromStored(d);
}

}  // namespace real6
