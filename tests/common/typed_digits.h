// The digits a user would type for a stored value: what the set-up view must show so that
// typing it into Data 1 gives the same bits.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/numbers.h"
#include "real6/real6.h"

namespace test_common {

// The shortest decimal of at most 12 characters that, typed, gives v's bits.
inline std::string TypedDigits(real6::Real6 v) {
  for (int d = 0; d <= 11; ++d) {
    const std::string text(console::FormatReal(v, 0, d).view());
    if (text.size() <= 12 && SameBits(real6::Real6(console::ParseTypedReal(text).value), v)) return text;
  }
  ADD_FAILURE() << "no typed decimal of at most 12 characters gives " << static_cast<double>(v);
  return {};
}

}  // namespace test_common
