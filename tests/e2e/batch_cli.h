// The batch command-line tests' fixture: both programs, each with an example of its own, run
// by a shell from the repository's root with stdout and stderr caught in files of a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace e2e {

struct Program {
  const char* path;
  const char* name;
  const char* example;  // a data file of the program, from the repository's root
  int timesLine;        // 1-based line of "tstart tstop dt" in a file of N bodies
};

inline int TimesLine(int n) { return 4 * n + 4; }

inline const Program kPrograms[] = {
    {VOMBERN_PATH, "vombern", "vbndata/vbn.000", TimesLine(14)},
    {VOMBER3_PATH, "vomber3", "vb3data/vb3.000", 11},
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BatchCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = "/tmp/vbatchXXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // Runs a shell command line with stdout and stderr to files; the exit code.
  int Shell(const std::string& command) {
    const std::string line = "cd '" + std::string(VOMBER_SOURCE_DIR) + "' && (" + command +
                             ") >'" + dir + "/out' 2>'" + dir + "/err' </dev/null";
    const int status = std::system(line.c_str());
    out = Slurp(dir + "/out");
    err = Slurp(dir + "/err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The example with one line replaced (lines end in CR): by default "tstart tstop dt".
  void WriteVariant(const Program& p, const std::string& name, const std::string& text,
                    int replaced = 0) {
    WriteLineVariant(p, name, replaced == 0 ? p.timesLine : replaced, text);
  }
  void WriteLineVariant(const Program& p, const std::string& name, int replaced,
                        const std::string& times) {
    const std::string text = Slurp(std::string(VOMBER_SOURCE_DIR) + "/" + p.example);
    std::string result;
    std::size_t start = 0;
    for (int line = 1; start < text.size(); ++line) {
      std::size_t end = text.find('\r', start);
      if (end == std::string::npos) end = text.size();
      result += line == replaced ? times : text.substr(start, end - start);
      if (end < text.size()) result += '\r';
      start = end + 1;
    }
    std::ofstream(dir + "/" + name, std::ios::binary) << result;
  }

  std::string dir, out, err;
};

inline int Lines(const std::string& text) {
  int n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}


}  // namespace e2e
