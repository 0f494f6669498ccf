// Both programs started from the command line as a script or a user's shell starts them: the
// answers and exit codes of --help, --version, a bad option, a file that cannot be loaded, a set
// that never ends and a run that stops on a fault (nothing written to stdout where the terminal
// would be), the progress on a terminal, the Danish table, and a parameter sweep over generated
// files run by xargs -P with results equal to the runs one by one.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/batch_cli.h"

namespace {

using e2e::BatchCliTest;
using e2e::kPrograms;
using e2e::Lines;
using e2e::Program;
using e2e::Slurp;

int Entries(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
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

}  // namespace
