// gtest's EXPECT_NEAR and ASSERT_NEAR for extended values and reals, in either build of the
// extended type: the three arguments compared as doubles, as they always were.
#pragma once

#include <gtest/gtest.h>

#include "real6/extended.h"

namespace extended_near {
inline double AsDouble(real6::Extended x) { return static_cast<double>(x); }
}  // namespace extended_near

#define EXPECT_NEAR_EXT(a, b, e) \
  EXPECT_NEAR(::extended_near::AsDouble(a), ::extended_near::AsDouble(b), ::extended_near::AsDouble(e))
#define ASSERT_NEAR_EXT(a, b, e) \
  ASSERT_NEAR(::extended_near::AsDouble(a), ::extended_near::AsDouble(b), ::extended_near::AsDouble(e))
