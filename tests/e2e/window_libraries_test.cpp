// The window's libraries are loaded only when a window may be wanted: a batch run of either
// program (with a display at hand, and drawing its picture to a PNG) opens no SDL library, while
// a start that asks for the window does. Seen from outside, in the files the program opens
// under strace.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/missing_tool.h"

namespace {

struct Program {
  const char* path;
  const char* example;  // a shipped data file, from the repository's root
};

const Program kPrograms[] = {{VOMBERN_PATH, "vbndata/kepler.vbn"}, {VOMBER3_PATH, "vb3data/vb3.000"}};

class WindowLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) SKIP_FOR_MISSING_TOOL() << "strace cannot trace here";
    std::string name = "/tmp/vwinlibXXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  // The paths the command line opened (strace's openat lines), its exit status in `status`.
  std::string Opened(const std::string& environment, const std::string& command, int& status) {
    const std::string trace = dir_ + "/trace";
    const std::string line = "cd '" + std::string(VOMBER_SOURCE_DIR) + "' && " + environment +
                             " ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat,open -o '" + trace + "' " +
                             command + " >'" + dir_ + "/out' 2>&1 </dev/null";
    status = std::system(line.c_str());
    std::ifstream in(trace);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string dir_;
};

TEST_F(WindowLibraries, BatchRunOpensNoSdl) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.path);
    int status = -1;
    // A display named, as in a desktop's terminal: the batch run still has no use for it.
    const std::string opened = Opened("DISPLAY=:0", std::string("'") + p.path + "' --run --png '" + dir_ +
                                                        "/end.png' " + p.example,
                                      status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir_ + "/end.png"));
    EXPECT_NE(opened.find("libpng16.so"), std::string::npos) << "the trace shows the libraries opened";
    EXPECT_EQ(opened.find("libSDL2"), std::string::npos) << "SDL opened by a batch run";
  }
}

TEST_F(WindowLibraries, AskingForTheWindowOpensSdl) {
  int status = -1;
  // No display and no terminal: the window is tried (SDL opened) and the program says it has
  // neither.
  const std::string opened = Opened("env -u DISPLAY -u WAYLAND_DISPLAY", std::string("'") + VOMBERN_PATH + "' --window", status);
  EXPECT_NE(status, 0);
  EXPECT_NE(opened.find("libSDL2-2.0.so.0"), std::string::npos);
}

}  // namespace
