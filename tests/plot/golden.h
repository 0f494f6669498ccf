// Comparison of the framebuffer with a golden picture in tests/plot/golden/. To write the golden
// pictures anew from the current drawing, run the tests with VOMBER_REGENERATE_GOLDEN=1 (and look
// at the pictures before committing them). A mismatch leaves the actual picture in the test's
// temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/common/png_file.h"
#include "platform/display.h"
#include "plot/png_dump.h"

namespace golden {

inline bool Regenerating() {
  const char* v = std::getenv("VOMBER_REGENERATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

inline void ExpectPicture(const platform::Framebuffer& actual, const std::string& name) {
  const std::string path = "tests/plot/golden/" + name + ".png";
  if (Regenerating()) {
    ASSERT_TRUE(png_file::Write(actual, path)) << path;
    return;
  }
  platform::Framebuffer expected;
  ASSERT_TRUE(png_file::Read(path, expected))
      << "no golden picture " << path << " (write it with VOMBER_REGENERATE_GOLDEN=1)";
  ASSERT_EQ(expected.width, actual.width);
  ASSERT_EQ(expected.height, actual.height);
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (expected.At(x, y) == actual.At(x, y)) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  if (differing != 0) {
    const std::string out = testing::TempDir() + name + ".actual.png";
    png_file::Write(actual, out);
    ADD_FAILURE() << differing << " pixels differ from " << path << ", first at (" << firstX << ", "
                  << firstY << "); actual picture: " << out;
  }
}

}  // namespace golden
