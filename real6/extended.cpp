// The x87 side of the decimal conversion: the C library's correctly rounded one.
#include "real6/extended.h"

#if !VOMBER_SOFT_EXTENDED

#include <array>
#include <charconv>
#include <cstdlib>
#include <string>

namespace real6 {

Extended FromDecimal(std::string_view signedDigits, long exponent) {
  // Without a point strtold reads the same in every locale; a long text alone allocates.
  std::array<char, 352> small{};
  std::string large;
  char* buf = small.data();
  if (signedDigits.size() + 24 > small.size()) {
    large.resize(signedDigits.size() + 24);
    buf = large.data();
  }
  std::memcpy(buf, signedDigits.data(), signedDigits.size());
  char* p = buf + signedDigits.size();
  *p++ = 'e';
  p = std::to_chars(p, p + 22, exponent).ptr;
  *p = '\0';
  return std::strtold(buf, nullptr);
}

}  // namespace real6

#endif
