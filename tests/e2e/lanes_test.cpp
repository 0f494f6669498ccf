// VOMBER_LANES as the shipped programs take it: every value this processor runs gives the same
// bytes of a batch run's stop data, table and picture for shipped examples of every size; lanes
// it lacks and an unknown value are refused with one line on stderr and exit code 2 before
// anything else happens, in a batch run, an interactive start and the window's.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/tmux_driver.h"

namespace {

struct Program {
  const char* path;
  const char* name;
  std::vector<const char*> examples;
};

// vombern's of 2, 3, 5 and 9 bodies: one, two and three blocks of AVX2's lanes, one and two of
// AVX-512's.
const Program kPrograms[] = {
    {VOMBERN_PATH, "vombern",
     {"vbndata/kepler.vbn", "vbndata/slynge.vbn", "vbndata/baner.vbn", "vbndata/solsys.vbn"}},
    {VOMBER3_PATH, "vomber3",
     {"vb3data/maane.vb3", "vb3data/ottetal.vb3", "vb3data/trekant.vb3", "vb3data/lagrange.vb3"}},
};

// Unset, empty and every value the programs know.
const std::optional<std::string> kValues[] = {std::nullopt, "",     "auto",    "baseline",
                                              "avx2",       "avx512", "extended"};

// The processor's own answer, asked here rather than of the programs.
bool ProcessorHas(const std::string& value) {
#if defined(__x86_64__)
  if (value == "avx2") return __builtin_cpu_supports("avx2");
  if (value == "avx512") return __builtin_cpu_supports("avx512f");
  return true;
#else
  return value != "avx2" && value != "avx512";
#endif
}

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class LanesTest : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    std::string name = "/tmp/vlanesXXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // The program in the repository's root with VOMBER_LANES as given, stdin from /dev/null,
  // stdout to `out` and stderr to `err`; the exit code. A start that is not refused as it
  // should be ends after 20 s instead of waiting for keys.
  int Run(const Program& p, const std::optional<std::string>& value, const std::string& args) {
    const std::string env = value ? "VOMBER_LANES=" + Quoted(*value) : "-u VOMBER_LANES";
    const std::string command = "cd " + Quoted(VOMBER_SOURCE_DIR) + " && env " + env +
                                " timeout 20 " + Quoted(p.path) + " " + args + " >" +
                                Quoted(dir + "/out") + " 2>" + Quoted(dir + "/err") +
                                " </dev/null";
    const int code = e2e::RunCommand({"sh", "-c", command});
    out = Slurp(dir + "/out");
    err = Slurp(dir + "/err");
    return code;
  }

  std::string dir, out, err;
};

// The table every 100 steps: a difference in any step stays in the states after it. The picture
// holds every step's trail.
TEST_P(LanesTest, EveryValueTheProcessorRunsGivesTheSameBytes) {
  const Program& p = GetParam();
  for (const char* example : p.examples) {
    std::optional<std::string> first;  // the stop data and the table of the unset variable
    for (const std::optional<std::string>& value : kValues) {
      SCOPED_TRACE(std::string(example) + " VOMBER_LANES " + (value ? Quoted(*value) : "unset"));
      std::filesystem::remove(dir + "/stop");
      std::filesystem::remove(dir + "/end.png");
      const int code = Run(p, value,
                           "--run --save " + Quoted(dir + "/stop") + " --png " +
                               Quoted(dir + "/end.png") + " --csv - --every 100 " + example);
      if (value && !ProcessorHas(*value)) {
        EXPECT_EQ(code, 2);
        EXPECT_EQ(err, std::string(p.name) + ": VOMBER_LANES=" + *value +
                           ": denne processor kan ikke køre " + *value + "\n");
        EXPECT_EQ(out, "");
        EXPECT_FALSE(std::filesystem::exists(dir + "/stop"));
        EXPECT_FALSE(std::filesystem::exists(dir + "/end.png"));
        continue;
      }
      ASSERT_EQ(code, 0) << err;
      EXPECT_EQ(err, "");
      ASSERT_GT(out.size(), 100u);
      ASSERT_TRUE(std::filesystem::exists(dir + "/stop"));
      ASSERT_TRUE(std::filesystem::exists(dir + "/end.png"));
      const std::string bytes = Slurp(dir + "/stop") + Slurp(dir + "/end.png") + out;
      if (!first) {
        first = bytes;
        continue;
      }
      EXPECT_TRUE(bytes == *first) << "the run's bytes differ from those of the unset variable";
    }
  }
}

TEST_P(LanesTest, AnUnknownValueIsRefusedBeforeAnythingElse) {
  const Program& p = GetParam();
  struct Case {
    const char* value;
    const char* shown;  // in the message
  };
  const Case values[] = {{"bogus", "bogus"}, {"AVX2", "AVX2"}, {"literal", "literal"},
                         {"avx2\x01", "avx2\\x01"}};
  const std::string example = p.examples.front();
  // A batch run with an output, FILE that cannot be loaded, the screens and the window.
  const std::string starts[] = {"--run --save " + Quoted(dir + "/stop") + " " + example,
                                "--run /nonexistent/file", example, "--window " + example};
  for (const Case& c : values) {
    for (const std::string& args : starts) {
      SCOPED_TRACE(args + " VOMBER_LANES " + c.shown);
      EXPECT_EQ(Run(p, c.value, args), 2);
      EXPECT_EQ(err, std::string(p.name) + ": VOMBER_LANES kræver auto, baseline, avx2, " +
                         "avx512 eller extended, ikke '" + c.shown + "'\n");
      EXPECT_EQ(out, "");
      EXPECT_FALSE(std::filesystem::exists(dir + "/stop"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, LanesTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
