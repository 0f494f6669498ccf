// A test skipped for a missing tool is a skip on a developer's machine and a failure where CI is
// set, with its reason either way.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/common/missing_tool.h"

namespace {

// A function of its own, because the macro returns from the function it stands in: only this
// helper is left, and the test goes on to inspect the result. Getting past the skip would add a
// second result and break the count of one.
void NeedsAToolThatIsMissing() {
  SKIP_FOR_MISSING_TOOL() << "frobnicator is not installed";
  ADD_FAILURE() << "went on after the skip";
}

TEST(MissingTool, SkipsOrFailsAsCiSays) {
  struct Case {
    std::optional<std::string> ci;
    bool fails;
  };
  // The last case sets CI to an empty string, which still counts as set.
  const Case cases[] = {{std::nullopt, false}, {"true", true}, {"1", true}, {"", true}};
  const char* before = std::getenv("CI");
  // Copied, because setenv and unsetenv may invalidate the pointer getenv returned.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  for (const Case& c : cases) {
    if (c.ci) {
      setenv("CI", c.ci->c_str(), 1);
    } else {
      unsetenv("CI");
    }
    testing::TestPartResultArray results;
    {
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      NeedsAToolThatIsMissing();
    }
    ASSERT_EQ(results.size(), 1) << c.ci.value_or("(unset)");
    const testing::TestPartResult& r = results.GetTestPartResult(0);
    EXPECT_EQ(r.fatally_failed(), c.fails) << c.ci.value_or("(unset)");
    EXPECT_EQ(r.skipped(), !c.fails) << c.ci.value_or("(unset)");
    EXPECT_NE(std::string(r.message()).find("frobnicator is not installed"), std::string::npos)
        << r.message();
  }
  if (saved) {
    setenv("CI", saved->c_str(), 1);
  } else {
    unsetenv("CI");
  }
}

}  // namespace
