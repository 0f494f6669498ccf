// Both programs started from the command line as a script or a user's shell starts them: the
// answers and exit codes of --help, --version, a bad option, a file that cannot be loaded and a
// run that stops on a fault (nothing written to stdout where the terminal would be), and a
// parameter sweep over generated files run by xargs -P with results equal to the runs one by one.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/missing_tool.h"

namespace {

struct Program {
  const char* path;
  const char* name;
  const char* example;  // a data file of the program, from the repository's root
  int timesLine;        // 1-based line of "tstart tstop dt" in a file of N bodies
};

int TimesLine(int n) { return 4 * n + 4; }

const Program kPrograms[] = {
    {VOMBERN_PATH, "vombern", "vbndata/vbn.000", TimesLine(14)},
    {VOMBER3_PATH, "vomber3", "vb3data/vb3.000", 11},
};

std::string Slurp(const std::string& path) {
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

int Lines(const std::string& text) {
  int n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}

TEST_F(BatchCliTest, AnswersAndExitCodes) {
  for (const Program& p : kPrograms) {
    const std::string program = std::string("'") + p.path + "'";
    EXPECT_EQ(Shell(program + " --help"), 0) << p.name;
    EXPECT_EQ(out.rfind(std::string("Brug: ") + p.name, 0), 0u) << out;
    EXPECT_EQ(err, "");

    EXPECT_EQ(Shell(program + " --version"), 0) << p.name;
    EXPECT_EQ(out.rfind(std::string(p.name) + " ", 0), 0u) << out;
    EXPECT_EQ(Lines(out), 1);

    EXPECT_EQ(Shell(program + " --frobnicate"), 2) << p.name;
    EXPECT_EQ(out, "");  // the terminal is never taken over
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find("--frobnicate"), std::string::npos) << err;

    EXPECT_EQ(Shell(program + " '" + dir + "/none.dat'"), 2) << p.name;
    EXPECT_EQ(out, "");
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find(dir + "/none.dat: filen findes ikke"), std::string::npos) << err;

    std::ofstream(dir + "/junk.dat") << "no data here";
    EXPECT_EQ(Shell(program + " --run '" + dir + "/junk.dat'"), 2) << p.name;
    EXPECT_NE(err.find("junk.dat: ikke en gyldig datafil"), std::string::npos) << err;
  }
}

TEST_F(BatchCliTest, RunStoppedOnAFaultExitsWithOneAndSaysWhy) {
  // Body 2 put where body 1 is (line 3 of vombern's file holds body 2's place, of vomber3's the
  // same is body 2's of the three).
  const char* const body1[] = {" 0.0 0.0", "-5.00000000000000E-0001  0.00000000000000E+0000"};
  for (int k = 0; k < 2; ++k) {
    const Program& p = kPrograms[k];
    WriteVariant(p, "start.dat", body1[k], k == 0 ? 4 : 3);
    EXPECT_EQ(Shell(std::string("'") + p.path + "' --run --save '" + dir + "/stop.dat' '" + dir +
                    "/start.dat'"),
              1)
        << p.name << err;
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_EQ(err.rfind(std::string(p.name) + ": stoppet ved t = ", 0), 0u) << err;
    EXPECT_NE(err.find("to vomber i samme punkt"), std::string::npos) << err;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(Slurp(dir + "/stop.dat").empty());  // the last finite state, saved
  }
}

// The folder's sync failing after the new file took its name (strace makes the second fsync,
// the folder's, fail): the file is saved, so the run says it may not be safe on disk yet and
// still ends with 0.
TEST_F(BatchCliTest, SaveWhoseFolderSyncFailsIsSavedWithAWarning) {
  if (Shell("strace -qq -o /dev/null /bin/true") != 0) SKIP_FOR_MISSING_TOOL() << "strace cannot trace here";
  for (const Program& p : kPrograms) {
    const std::string stop = dir + "/" + p.name + ".stop";
    EXPECT_EQ(Shell(std::string("strace -qq -o /dev/null -e inject=fsync:error=EIO:when=2 '") +
                    p.path + "' --run --save '" + stop + "' " + p.example),
              0)
        << p.name << err;
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find(stop + ": gemt, men m\xC3\xA5ske ikke sikret p\xC3\xA5 disk endnu"),
              std::string::npos)
        << err;
    EXPECT_FALSE(Slurp(stop).empty());
  }
}

// With stderr on a terminal (a pseudo-terminal of script(1)) the run shows its progress there, and
// wipes it at the end.
TEST_F(BatchCliTest, ProgressBarOnATerminalOnly) {
  for (const Program& p : kPrograms) {
    ASSERT_EQ(Shell(std::string("script -qec \"'") + p.path + "' --run\" /dev/null"), 0) << p.name;
    EXPECT_NE(out.find("skridt/s"), std::string::npos) << out;
    EXPECT_NE(out.find("tilbage"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 4), "\r\x1b[K") << out;
  }
}

// A sweep over the step size: the runs by xargs, four at a time, give the same files as the runs
// one by one.
TEST_F(BatchCliTest, SweepByXargsEqualsSequentialRuns) {
  for (const Program& p : kPrograms) {
    std::filesystem::create_directories(dir + "/seq");
    std::filesystem::create_directories(dir + "/par");
    std::vector<std::string> names;
    for (int k = 1; k <= 8; ++k) {
      const std::string name = std::string(p.name) + "-" + std::to_string(k) + ".dat";
      const std::string dt = std::to_string(0.002 * k);
      WriteVariant(p, "seq/" + name, " 0.0 0.4 " + dt);
      WriteVariant(p, "par/" + name, " 0.0 0.4 " + dt);
      names.push_back(name);
    }
    const std::string program = std::string("'") + p.path + "'";
    for (const std::string& name : names) {
      const std::string f = dir + "/seq/" + name;
      ASSERT_EQ(Shell(program + " --run --save '" + f + ".stop' --csv '" + f + ".csv' '" + f + "'"),
                0)
          << err;
      EXPECT_EQ(err, "");  // no progress bar where stderr is no terminal
    }
    ASSERT_EQ(Shell("ls '" + dir + "/par/'*.dat | xargs -P 4 -I{} " + program +
                    " --run --save {}.stop --csv {}.csv {}"),
              0)
        << err;
    for (const std::string& name : names) {
      for (const char* suffix : {".stop", ".csv"}) {
        const std::string one = Slurp(dir + "/seq/" + name + suffix);
        EXPECT_FALSE(one.empty()) << name << suffix;
        EXPECT_TRUE(Slurp(dir + "/par/" + name + suffix) == one) << name << suffix;
      }
    }
    std::filesystem::remove_all(dir + "/seq");
    std::filesystem::remove_all(dir + "/par");
  }
}

}  // namespace
