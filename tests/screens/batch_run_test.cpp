// The batch run's own rules on a small stand-in program: the step check before a run, one run
// for every output (the drawn run's rows at the same steps as those of the plain run), a table
// that cannot be written ending a run nothing else needs, ticks that come often enough for the
// progress, the decimal-comma form, the energy column where one body alone has mass, every
// output looked at before the run, and the one way outside text is shown.
#include "screens/batch_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/printable.h"
#include "real6/extended.h"

namespace screens {
namespace {

// ---- The step check ---------------------------------------------------------------------------

TEST(BatchRunTest, StepsThatNeverReachTstopAreFound) {
  struct Case {
    real6::Extended tstart, tstop, dt;
    const char* why;  // a part of the answer; empty: the run reaches tstop
  };
  const Case cases[] = {
      {0.0_ext, 1.0_ext, 0.001_ext, ""},
      {0.0_ext, 1.0_ext, 0.0_ext, "dt = 0: t når aldrig tstop"},
      {0.0_ext, 1.0_ext, -0.5_ext, "dt = -0.5: t når aldrig tstop"},
      {2.0_ext, 1.0_ext, 0.0_ext, ""},     // no step at all
      {2.0_ext, 1.0_ext, -0.5_ext, ""},    // neither: 2 > 1 + 0.05
      {1.0_ext, 1.0_ext, 0.0_ext, "dt = 0"},  // one step would be taken, and t stays
      {1e6_ext, 1e6_ext + 1, 1e-9_ext, "er for lille til at flytte t ved t = 1e+06"},
      {-1e6_ext, 0.0_ext, 1e-9_ext, "ved t = -1e+06"},
      {0.0_ext, 1e6_ext, 1e-9_ext, "ved t = 999999.99"},  // fine at the start, stuck at the last step
      {0.0_ext, 1e6_ext, 1e-3_ext, ""},
      // 40 significant bits: between 1 and 2 a unit of the last place is 2^-39, and half of it
      // still moves t (rounded away from zero); t then reaches 2 and the run ends there.
      {1.0_ext, 1.5_ext, 0x1p-40_ext, ""},
      {1.0_ext, 2.0_ext, 0x1p-40_ext, ""},
      {1.0_ext, 1.5_ext, 0x1p-41_ext, "er for lille til at flytte t ved t = 1:"},
      {1.0_ext, 2.5_ext, 0x1p-40_ext, "ved t = 2.4999"},
      {-1.5_ext, -1.0_ext, 0x1p-40_ext, "ved t = -1.5:"},  // towards zero half a unit rounds back
  };
  for (const Case& c : cases) {
    const std::string why = StepProblem(c.tstart, c.tstop, c.dt);
    if (*c.why == '\0') {
      EXPECT_EQ(why, "") << static_cast<double>(c.tstart) << " " << static_cast<double>(c.dt);
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << c.why << " <- " << why;
    }
  }
}

// ---- Outside text -----------------------------------------------------------------------------

TEST(BatchRunTest, OutsideTextIsShownEscaped) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"plain.vbn", "plain.vbn"},
      {"\xc3\xa6\xc3\xb8\xc3\xa5 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa6\xc3\xb8\xc3\xa5 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\x1b]2;owned\x07", "\\x1B]2;owned\\x07"},
      {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {"del\x7f", "del\\x7F"},
      {"c1\xc2\x9b", "c1\\u009B"},
      {"cut\xc3", "cut\\xC3"},
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\xc0\xaf", "\\xC0\\xAF"},              // an overlong slash
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},      // a surrogate
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}

// ---- A stand-in program -------------------------------------------------------------------------

struct Fake {
  real6::Extended t = 0, tstart = 0, tstop = 1, dt = 0.001_ext;
  int plainRuns = 0, drawnRuns = 0;
  std::uint64_t steps = 0, ticks = 0;
  platform::BatchHost* host = nullptr;
  platform::Framebuffer picture;
  double secondMass = 0;  // the bodies' program: 0, a massless body about the first
};
Fake fake;

RunEnd PlainSteps(std::uint64_t (*tick)(std::uint64_t), std::uint64_t& steps) {
  ++fake.plainRuns;
  fake.t = fake.tstart;
  steps = 0;
  ++fake.ticks;
  std::uint64_t until = tick(0);
  if (until == 0) return RunEnd::Broken;
  while (fake.t <= fake.tstop - fake.dt / 10) {
    fake.t += fake.dt;
    fake.steps = ++steps;
    if (--until == 0) {
      ++fake.ticks;
      if ((until = tick(steps)) == 0) return RunEnd::Broken;
    }
  }
  return RunEnd::Finished;
}

// The drawn run polls the host as the programs do: a key test a step, except for the steps the
// host promised quiet, accounted for before its next call.
void DrawnRun() {
  ++fake.drawnRuns;
  platform::Host& host = *fake.host;
  fake.t = fake.tstart;
  std::uint64_t quiet = 0, used = 0;
  fake.steps = 0;
  while (fake.t <= fake.tstop - fake.dt / 10) {
    fake.t += fake.dt;
    ++fake.steps;
    if (quiet > 0) {
      --quiet;
      ++used;
      continue;
    }
    host.SkipQuietSteps(used);
    used = 0;
    host.FrameDue();
    host.Delay(0);
    host.KeyWaiting();
    quiet = host.QuietSteps();
  }
  host.SkipQuietSteps(used);
  fake.picture.graphicsMode = true;
  host.AttachGraphics(&fake.picture);
  host.WaitKey();
}

const BatchProgram kFake{
    .name = "fake",
    .runSteps = PlainSteps,
    .startState = [] { fake.t = fake.tstart; },
    .runDrawn = DrawnRun,
    .lastRunEnd = [] { return RunEnd::Finished; },
    .drawsPicture = [] { return true; },
    .startTime = [] { return fake.tstart; },
    .runTime = [] { return fake.t; },
    .stopTime = [] { return fake.tstop; },
    .stepTime = [] { return fake.dt; },
    .startEnergy = [] { return 2.0_ext; },
    .runEnergy = [] { return 2.0_ext + fake.t; },
    .csvColumns = [](std::string& line) { line += "x,y"; },
    .csvValues =
        [](std::string& line) {
          AppendNumber(line, static_cast<double>(fake.t) * 0.5);
          line += ',';
          AppendNumber(line, -1.25);
        },
    .stopDataFile =
        [](std::string& bytes) {
          bytes = "stop";
          return true;
        },
};

// Two bodies for the energy column: the first of mass 1 at rest at the origin, the second at
// (1, 0) with velocity (0, 1 + t), so that its orbit energy about the first (G = 1) is
// (1 + t)^2 / 2 - 1 and its error against the start's -1/2 is (1 + t)^2 - 1.
std::size_t FakeBodies(std::span<EnergyBody> out, real6::Extended t) {
  out[0] = {0, 0, 0, 0, 1, 0};
  out[1] = {1, 0, 0, 1 + static_cast<double>(t), fake.secondMass, 0};
  return 2;
}

BatchProgram WithBodies() {
  BatchProgram program = kFake;
  program.startBodies = [](std::span<EnergyBody> out) { return FakeBodies(out, fake.tstart); };
  program.runBodies = [](std::span<EnergyBody> out) { return FakeBodies(out, fake.t); };
  program.gravity = [] { return 1.0_ext; };
  return program;
}

class FakeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = "/tmp/vbatchrunXXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
    fake = Fake{};
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  int Run(std::vector<std::string_view> args, real6::Extended tstop = 1,
          const BatchProgram& program = kFake, double secondMass = 0) {
    const CommandLine request = ParseCommandLine(args);
    EXPECT_EQ(request.action, CommandLine::Action::Batch) << request.error;
    platform::BatchHost host;
    fake = Fake{};
    fake.tstop = tstop;
    fake.host = &host;
    fake.secondMass = secondMass;
    return RunBatch(program, request, host);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string dir;
};

TEST_F(FakeRunTest, OneRunForEveryOutputWithTheRowsOfThePlainRun) {
  for (const char* every : {"1", "7", "1000", "5000"}) {
    const std::string plain = dir + "/plain.csv", drawn = dir + "/drawn.csv", png = dir + "/p.png";
    ASSERT_EQ(Run({"--run", "--csv", plain, "--every", every}), kExitDone);
    EXPECT_EQ(fake.plainRuns, 1);
    EXPECT_EQ(fake.drawnRuns, 0);
    ASSERT_EQ(Run({"--run", "--csv", drawn, "--every", every, "--png", png, "--save", dir + "/s"}), kExitDone);
    EXPECT_EQ(fake.plainRuns, 0) << "the table comes from the drawn run";
    EXPECT_EQ(fake.drawnRuns, 1);
    EXPECT_TRUE(Read("drawn.csv") == Read("plain.csv")) << every;
    EXPECT_EQ(Read("s"), "stop");
    EXPECT_FALSE(Read("p.png").empty());
  }
}

// /dev/full fails every write: a table nothing else needs ends the run there; with a save the
// run goes on to its end and the save is written. Either way one fault, exit 2.
TEST_F(FakeRunTest, ATableThatCannotBeWrittenEndsARunNothingElseNeeds) {
  EXPECT_EQ(Run({"--run", "--csv", "/dev/full"}, 1000), kExitUsage);
  const std::uint64_t stepsWithoutSave = fake.steps;
  EXPECT_LT(stepsWithoutSave, 100000u) << "a million steps were due";
  EXPECT_EQ(Run({"--run", "--csv", "/dev/full", "--save", dir + "/s"}, 1000), kExitUsage);
  EXPECT_GE(fake.steps, 999999u);
  EXPECT_EQ(Read("s"), "stop");
}

// Rows rarer than the run's steps: the ticks still come often enough to move the progress.
TEST_F(FakeRunTest, TicksComeOftenWhenRowsAreRare) {
  ASSERT_EQ(Run({"--run", "--csv", dir + "/t.csv", "--every", "100000000"}, 100), kExitDone);
  EXPECT_GE(fake.ticks, fake.steps / 1024);
  int lines = 0;
  for (const char c : Read("t.csv")) lines += c == '\n';
  EXPECT_EQ(lines, 3) << "the header, the start and the end";
}

TEST_F(FakeRunTest, DecimalCommaForm) {
  ASSERT_EQ(Run({"--run", "--csv", dir + "/plain.csv", "--every", "250"}), kExitDone);
  ASSERT_EQ(Run({"--run", "--csv", dir + "/danish.csv", "--every", "250", "--decimal-comma"}), kExitDone);
  const std::string danish = Read("danish.csv");
  EXPECT_EQ(danish.substr(0, danish.find('\n')), "t;x;y;dE/E0");
  EXPECT_NE(danish.find("0,125;-1,25;"), std::string::npos) << danish;
  std::string back = danish;
  for (char& c : back) c = c == ',' ? '.' : c == ';' ? ',' : c;
  EXPECT_EQ(back, Read("plain.csv"));
  const std::string_view alone[] = {"--run", "--decimal-comma"};
  EXPECT_NE(ParseCommandLine(alone).error.find("--decimal-comma kræver --csv"), std::string::npos);
}

// Where one body alone has mass the system's energy never changes: the column is the massless
// bodies' orbit energy error, as the window shows it, and its name says so; with two masses it
// is the system's.
TEST_F(FakeRunTest, EnergyColumnFollowsTheOrbitsWhereOneBodyAloneHasMass) {
  const BatchProgram bodies = WithBodies();
  ASSERT_EQ(Run({"--run", "--csv", dir + "/orbit.csv", "--every", "100"}, 1, bodies), kExitDone);
  const std::string table = Read("orbit.csv");
  ASSERT_EQ(table.substr(0, table.find('\n')), "t,x,y," + std::string(kOrbitEnergyColumn));
  const std::string last = table.substr(table.rfind('\n', table.size() - 2) + 1);
  const double t = std::stod(last.substr(0, last.find(','))), error = std::stod(last.substr(last.rfind(',') + 1));
  EXPECT_GT(t, 0.99);
  EXPECT_NEAR(error, (1 + t) * (1 + t) - 1, 1e-12) << last;
  EXPECT_NE(table.find("\n0,0,-1.25,0\n"), std::string::npos) << "no error at the start";

  ASSERT_EQ(Run({"--run", "--csv", dir + "/system.csv"}, 1, bodies, 1.0), kExitDone);
  const std::string system = Read("system.csv");
  EXPECT_EQ(system.substr(0, system.find('\n')), "t,x,y," + std::string(kRelativeEnergyColumn));
}

// An output that cannot be written is refused before the run, with nothing made: a long run is
// not lost on it.
TEST_F(FakeRunTest, EveryOutputIsLookedAtBeforeTheRun) {
  std::filesystem::create_directory(dir + "/folder");
  std::vector<std::vector<std::string>> cases = {
      {"--save", dir + "/missing/s.vbn"},
      {"--png", dir + "/missing/p.png"},
      {"--save", dir + "/folder"},
      {"--png", dir + "/folder"},
      {"--csv", dir + "/missing/t.csv"},
  };
  if (geteuid() != 0) {  // root may write anything
    std::filesystem::create_directory(dir + "/locked");
    std::filesystem::permissions(dir + "/locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::ofstream(dir + "/kept.vbn") << "kept";
    std::filesystem::permissions(dir + "/kept.vbn", std::filesystem::perms::owner_read);
    cases.push_back({"--save", dir + "/locked/s.vbn"});
    cases.push_back({"--png", dir + "/kept.vbn"});
  }
  for (const auto& output : cases) {
    const std::string table = dir + "/t.csv", save = dir + "/s.vbn";
    std::vector<std::string_view> args = {"--run", "--csv", table, output[0], output[1]};
    if (output[0] == "--csv") args = {"--run", output[0], output[1], "--save", save};
    EXPECT_EQ(Run(args, 1000), kExitUsage) << output[1];
    EXPECT_EQ(fake.plainRuns + fake.drawnRuns, 0) << output[1];
    EXPECT_EQ(fake.steps, 0u) << output[1];
    EXPECT_FALSE(std::filesystem::exists(dir + "/t.csv")) << output[1];
    EXPECT_FALSE(std::filesystem::exists(dir + "/s.vbn")) << output[1];
  }
  if (geteuid() != 0) {
    EXPECT_EQ(Read("kept.vbn"), "kept");
    std::filesystem::permissions(dir + "/locked", std::filesystem::perms::owner_all);
  }
}

}  // namespace
}  // namespace screens
