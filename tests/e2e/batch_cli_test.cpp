// Both programs started from the command line as a script or a user's shell starts them: the
// answers and exit codes of --help, --version, a bad option, a file that cannot be loaded and a
// run that stops on a fault (nothing written to stdout where the terminal would be), and a
// parameter sweep over generated files run by xargs -P with results equal to the runs one by one.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

int Entries(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// A set whose loop can never reach tstop is refused before anything is written: dt 0 (as a data
// file cut before its time line loads), a backward dt, and a dt too small to move t.
TEST_F(BatchCliTest, ASetThatNeverReachesTstopIsRefused) {
  struct Case {
    const char* times;
    const char* why;
  };
  const Case cases[] = {
      {" 0.0 1.0 0.0", "dt = 0: t når aldrig tstop"},
      {" 0.0 1.0 -0.001", "dt = -0.000999"},  // as the six-byte real holds it
      {" 1000000.0 1000001.0 1E-0009", "er for lille til at flytte t ved t = 1e+06: t når aldrig tstop"},
      {" -1.0 1.0 1E-0015", "er for lille til at flytte t ved t = "},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      WriteVariant(p, "set.dat", c.times);
      EXPECT_EQ(Shell(std::string("timeout 20 '") + p.path + "' --run --csv '" + dir + "/o.csv' --save '" +
                      dir + "/o.stop' '" + dir + "/set.dat'"),
                2)
          << p.name << c.times << err;
      EXPECT_EQ(Lines(err), 1) << err;
      EXPECT_NE(err.find(c.why), std::string::npos) << p.name << c.times << ": " << err;
      EXPECT_EQ(Entries(dir), 3) << "only set.dat, out and err";
    }
    // A set that takes no step at all is no endless loop: it ends at once.
    WriteVariant(p, "set.dat", " 2.0 1.0 0.0");
    EXPECT_EQ(Shell(std::string("timeout 20 '") + p.path + "' --run '" + dir + "/set.dat'"), 0) << err;
  }
}

// The reader of a piped table going away is a write fault like any other: one line, exit 2,
// and the stop data still saved as a run without the table saves it.
TEST_F(BatchCliTest, AClosedPipeIsOneLineAndTheSaveIsStillWritten) {
  for (const Program& p : kPrograms) {
    const std::string program = std::string("'") + p.path + "'";
    ASSERT_EQ(Shell(program + " --run --save '" + dir + "/alone.stop' " + p.example), 0) << err;
    const std::string code = "; echo $? >'" + dir + "/code'; } | head -1";
    Shell("{ " + program + " --run --csv - --save '" + dir + "/piped.stop' " + p.example + code);
    EXPECT_EQ(Slurp(dir + "/code"), "2\n") << p.name << err;
    EXPECT_EQ(Lines(out), 1);
    EXPECT_EQ(err, std::string(p.name) + ": -: modtageren lukkede undervejs\n");
    EXPECT_EQ(Slurp(dir + "/piped.stop"), Slurp(dir + "/alone.stop"));
    // Without another output the run ends there.
    Shell("{ " + program + " --run --csv - " + p.example + code);
    EXPECT_EQ(Slurp(dir + "/code"), "2\n") << p.name << err;
    EXPECT_EQ(err, std::string(p.name) + ": -: modtageren lukkede undervejs\n");
  }
}

// Outputs that are one file however they are spelled, and a table or picture over the data file
// read, are refused before the run; the stop data may replace the file they came from.
TEST_F(BatchCliTest, OutputsThatAreOneFileAreRefused) {
  struct Case {
    std::vector<std::string> args;  // "@" is the folder; the last is FILE
    const char* why;                // empty: accepted
  };
  const Case cases[] = {
      {{"--save", "@/x", "--csv", "@/./x", "@/k.dat"}, "to uddata i samme fil"},
      {{"--csv", "@/x", "--png", "@/sub/../x", "@/k.dat"}, "to uddata i samme fil"},
      {{"--csv", "@/link", "--save", "@/x", "@/k.dat"}, "to uddata i samme fil"},
      {{"--csv", "@/k.dat", "@/k.dat"}, "ville erstatte datafilen"},
      {{"--png", "@/./k.dat", "@/k.dat"}, "ville erstatte datafilen"},
      {{"--csv", "@/K2", "@/k.dat"}, "ville erstatte datafilen"},  // a hard link to it
      {{"--save", "@/k.dat", "@/k.dat"}, ""},
      {{"--csv", "@/x", "--save", "@/y", "@/k.dat"}, ""},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      for (const char* name : {"x", "y", "K2", "link", "k.dat", "sub"}) std::filesystem::remove_all(dir + "/" + name);
      WriteVariant(p, "k.dat", " 0.0 0.01 0.001");
      std::filesystem::create_directory(dir + "/sub");
      std::filesystem::create_symlink("x", dir + "/link");
      std::filesystem::create_hard_link(dir + "/k.dat", dir + "/K2");
      const std::string before = Slurp(dir + "/k.dat");
      std::string line = std::string("'") + p.path + "' --run";
      for (std::string arg : c.args) {
        if (arg.starts_with("@")) arg = dir + arg.substr(1);
        line += " '" + arg + "'";
      }
      const int code = Shell(line);
      if (*c.why == '\0') {
        EXPECT_EQ(code, 0) << line << err;
        continue;
      }
      EXPECT_EQ(code, 2) << line;
      EXPECT_NE(err.find(c.why), std::string::npos) << line << ": " << err;
      EXPECT_EQ(Slurp(dir + "/k.dat"), before) << line;
      EXPECT_FALSE(std::filesystem::exists(dir + "/x")) << line;
    }
  }
}

// A batch run reads FILE by any name; the interactive start, which shows it in the data screen's
// fields, says that the limit is theirs.
TEST_F(BatchCliTest, ABatchFileNeedNotFitTheDataScreen) {
  for (const Program& p : kPrograms) {
    const std::string names[] = {"sweep_mass01_long_name.dat", "back\\slash.dat", "euro\xe2\x82\xac.dat",
                                 std::string(70, 'm') + "/x.dat"};
    for (const std::string& name : names) {
      std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
      WriteVariant(p, name, " 0.0 0.01 0.001");
      EXPECT_EQ(Shell(std::string("'") + p.path + "' --run --save '" + dir + "/o.stop' '" + dir + "/" + name + "'"), 0)
          << name << err;
      EXPECT_EQ(Shell(std::string("'") + p.path + "' '" + dir + "/" + name + "'"), 2) << name;
      EXPECT_NE(err.find("med --run gælder grænsen ikke"), std::string::npos) << err;
    }
  }
}

// What came from outside is shown escaped: no terminal control, no split line, no broken text.
TEST_F(BatchCliTest, ErrorLinesShowControlBytesEscaped) {
  struct Case {
    std::string arg;
    std::string shown;
  };
  const Case cases[] = {
      {"\x1b]2;owned\x07.vbn", "\\x1B]2;owned\\x07.vbn: filen findes ikke"},
      {"two\nlines.vbn", "two\\x0Alines.vbn: filen findes ikke"},
      {"bad\xff\xc3.vbn", "bad\\xFF\\xC3.vbn: filen findes ikke"},
      {"--ukendt\x1b[2J", "ukendt tilvalg '--ukendt\\x1B[2J'"},
      {"c1\xc2\x9b" "31m.vbn", "c1\\u009B31m.vbn"},
      {"dansk \xc3\xa6\xc3\xb8\xc3\xa5.vbn", "dansk \xc3\xa6\xc3\xb8\xc3\xa5.vbn: filen findes ikke"},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      std::string quoted;
      for (const char ch : c.arg) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
      EXPECT_EQ(Shell(std::string("'") + p.path + "' --run '" + quoted + "'"), 2);
      EXPECT_EQ(Lines(err), 1) << err;
      EXPECT_NE(err.find(c.shown), std::string::npos) << err;
      for (const char ch : err) {
        const unsigned char u = static_cast<unsigned char>(ch);
        EXPECT_TRUE(u >= 0x20 || ch == '\n') << "raw control byte in: " << err;
      }
    }
  }
}

// Every output keeps the rules of the one writer: through a symlink to its target, an existing
// file's mode kept, a new file's from the umask, a read-only file refused.
TEST_F(BatchCliTest, EveryOutputKeepsLinksModesAndReadOnlyFiles) {
  const char* const options[] = {"--save", "--csv", "--png"};
  const bool root = geteuid() == 0;
  for (const Program& p : kPrograms) {
    WriteVariant(p, "k.dat", " 0.0 0.01 0.001");
    for (const char* option : options) {
      const std::string program = std::string("'") + p.path + "' --run " + option + " ";
      std::ofstream(dir + "/target") << "old";
      std::filesystem::create_symlink("target", dir + "/link");
      chmod((dir + "/target").c_str(), 0600);
      EXPECT_EQ(Shell(program + "'" + dir + "/link' '" + dir + "/k.dat'"), 0) << option << err;
      EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link")) << option;
      EXPECT_NE(Slurp(dir + "/target"), "old") << option;
      struct stat st {};
      ASSERT_EQ(stat((dir + "/target").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u) << option << ": a private file stays private";

      EXPECT_EQ(Shell("umask 027; " + program + "'" + dir + "/fresh' '" + dir + "/k.dat'"), 0) << err;
      ASSERT_EQ(stat((dir + "/fresh").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u) << option;

      // Read-only for a user (root may write anything, so the run is a plain user's).
      std::ofstream(dir + "/locked") << "old";
      chmod((dir + "/locked").c_str(), 0444);
      chmod(dir.c_str(), 0777);
      const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
      EXPECT_EQ(Shell(as + program + "'" + dir + "/locked' '" + dir + "/k.dat'"), 2) << option << err;
      EXPECT_NE(err.find("locked: ingen adgang"), std::string::npos) << err;
      EXPECT_EQ(Slurp(dir + "/locked"), "old") << option;
      for (const char* name : {"target", "link", "fresh", "locked"}) std::filesystem::remove(dir + "/" + name);
    }
  }
}

// The spreadsheet form for Danish settings: semicolons and decimal commas, otherwise the table
// as it is, so that it reads back as the same numbers.
TEST_F(BatchCliTest, DecimalCommaTableIsThePlainTableInDanishForm) {
  for (const Program& p : kPrograms) {
    const std::string program = std::string("'") + p.path + "' --run --every 50 ";
    ASSERT_EQ(Shell(program + "--csv - " + p.example), 0) << err;
    const std::string plain = out;
    ASSERT_EQ(Shell(program + "--decimal-comma --csv - " + p.example), 0) << err;
    EXPECT_EQ(out.find('.'), std::string::npos) << "no decimal point left";
    std::string back = out;
    for (char& c : back) c = c == ',' ? '.' : c == ';' ? ',' : c;
    EXPECT_EQ(back, plain);
    EXPECT_EQ(out.rfind("t;x1;y1;", 0), 0u) << out.substr(0, 40);
    EXPECT_EQ(Shell(std::string("'") + p.path + "' --run --decimal-comma " + p.example), 2);
    EXPECT_NE(err.find("--decimal-comma kræver --csv"), std::string::npos) << err;
  }
}

// A table row every more steps than the run takes still lets the progress move.
TEST_F(BatchCliTest, ProgressMovesWhenRowsAreRarerThanTheSteps) {
  for (const Program& p : kPrograms) {
    ASSERT_EQ(Shell(std::string("script -qec \"'") + p.path + "' --run --csv '" + dir +
                    "/o.csv' --every 100000000 " + p.example + "\" /dev/null"),
              0)
        << p.name;
    bool moved = false;
    for (std::size_t at = out.find("] "); at != std::string::npos; at = out.find("] ", at + 1))
      moved = moved || out.compare(at, 7, "]   0.0") != 0;
    EXPECT_TRUE(moved) << out;
  }
}

// Ended by a signal just after an output's complete temporary got its hidden name, before the
// rename (strace sends SIGTERM on the call that names it): the old file stays, and the hidden
// temporary goes with the process.
TEST_F(BatchCliTest, AnEndingSignalBeforeTheRenameLeavesNothingBehind) {
  if (Shell("strace -qq -o /dev/null /bin/true") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "strace cannot trace here";
    GTEST_SKIP() << "strace cannot trace here";
  }
  for (const Program& p : kPrograms) {
    for (const char* option : {"--save", "--csv", "--png"}) {
      std::ofstream(dir + "/result") << "old";
      const int code = Shell(std::string("strace -qq -o /dev/null -e inject=linkat:signal=SIGTERM '") +
                             p.path + "' --run " + option + " '" + dir + "/result' " + p.example);
      EXPECT_EQ(code, 128 + 15) << p.name << " " << option << err;
      EXPECT_EQ(Slurp(dir + "/result"), "old") << option;
      std::vector<std::string> left;
      for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename());
      EXPECT_EQ(left.size(), 3u) << p.name << " " << option << ": " << (left.empty() ? "" : left.back());
    }
  }
}

// A table that fills the disk: the run stops writing at the first failed write and says so in
// one line, nothing is left of the table, and a save that fits is still written.
TEST_F(BatchCliTest, ATableOnAFullDiskEndsWithOneLineAndLeavesNothing) {
  const std::string small = dir + "/small";
  std::filesystem::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k,mode=0777") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "mounting a tmpfs is not permitted here";
    GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  }
  for (const Program& p : kPrograms) {
    const std::string program = std::string("'") + p.path + "' --run --csv '" + small + "/t.csv' ";
    EXPECT_EQ(Shell(program + "--save '" + small + "/s' " + p.example), 2) << p.name << err;
    EXPECT_EQ(err, std::string(p.name) + ": " + small + "/t.csv: disken er fuld\n");
    EXPECT_FALSE(Slurp(small + "/s").empty());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(small)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"s"});
    std::filesystem::remove(small + "/s");
    EXPECT_EQ(Shell(program + p.example), 2) << p.name << err;
    EXPECT_EQ(err, std::string(p.name) + ": " + small + "/t.csv: disken er fuld\n");
    EXPECT_TRUE(std::filesystem::is_empty(small));
  }
  umount2(small.c_str(), MNT_DETACH);
}

}  // namespace
