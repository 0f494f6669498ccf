// A test that needs a tool this machine lacks (Xvfb, strace, cupsd, a window manager, localedef)
// is skipped with the reason; where the environment variable CI is set it fails instead, so that
// a build machine missing a package cannot pass those tests unseen.
#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

namespace vomber::test {

inline bool OnCi() { return std::getenv("CI") != nullptr; }

inline ::testing::TestPartResult::Type MissingToolResult() {
  return OnCi() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

inline const char* MissingToolMessage() {
  return OnCi() ? "a missing tool fails the test where CI is set" : "skipped for a missing tool";
}

}  // namespace vomber::test

// As GTEST_SKIP, with the reason streamed: SKIP_FOR_MISSING_TOOL() << "strace cannot trace here";
#define SKIP_FOR_MISSING_TOOL()                                                              \
  return ::testing::internal::AssertHelper(::vomber::test::MissingToolResult(), __FILE__,     \
                                           __LINE__, ::vomber::test::MissingToolMessage()) = \
             ::testing::Message()
