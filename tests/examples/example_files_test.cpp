// Every shipped data file: made by the example generator as committed, nothing else in the data
// folders, a short 8.3 name and an information line, loaded and saved back byte for byte, and
// run to its stop time by the program's own run with every value finite.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "nbody/data_files.h"
#include "nbody/simulation.h"
#include "tests/common/screen_fixture.h"
#include "threebody/data_files.h"
#include "threebody/simulation.h"
#include "tools/examples.h"
#include "real6/extended.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> FilesIn(const char* folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  return names;
}

bool ShortName(const std::string& name) {
  const auto dot = name.find('.');
  const std::string stem = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return !stem.empty() && stem.size() <= 8 && ext.size() <= 3 && ext.find('.') == ext.npos;
}

TEST(ExampleFiles, CommittedFilesAreWhatTheGeneratorWrites) {
  for (const auto& [folder, files] :
       {std::pair{"vbndata", examples::NBodyExamples()},
        std::pair{"vb3data", examples::ThreeBodyExamples()}}) {
    for (const auto& file : files) {
      SCOPED_TRACE(file.name);
      EXPECT_TRUE(ShortName(file.name));
      // The triangle's corners come from the x87's own cosine of angles near pi / 2, whose
      // last bits no series reproduces: the generator is run on the x87 for that file.
      if (real6::kSoftExtended && file.name == "trekant.vb3") continue;
      EXPECT_EQ(ReadBytes(fs::path(folder) / file.name), file.bytes)
          << "run build/asan/tools/make_examples . and commit the files";
    }
  }
}

struct NBodyProgram {
  static void SetDefaults() { nbody::SetDefaults(); }
};
struct ThreeBodyProgram {
  static void SetDefaults() { threebody::SetDefaults(); }
};

// The files a folder ships: the program's defaults and the generator's examples.
std::vector<std::string> Shipped(const char* defaults,
                                 const std::vector<examples::ExampleFile>& files) {
  std::vector<std::string> names{defaults};
  for (const auto& file : files) names.push_back(file.name);
  return names;
}
const std::vector<std::string> kNBodyFiles = Shipped("vbn.000", examples::NBodyExamples());
const std::vector<std::string> kThreeBodyFiles = Shipped("vb3.000", examples::ThreeBodyExamples());

TEST(ExampleFiles, FoldersHoldNothingUntested) {
  for (const auto& [folder, names] :
       {std::pair{"vbndata", kNBodyFiles}, std::pair{"vb3data", kThreeBodyFiles}}) {
    EXPECT_EQ(FilesIn(folder), std::set<std::string>(names.begin(), names.end())) << folder;
  }
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
}

class NBodyFile : public vomber::test::ScreenTest<NBodyProgram>,
                  public testing::WithParamInterface<std::string> {};
class ThreeBodyFile : public vomber::test::ScreenTest<ThreeBodyProgram>,
                      public testing::WithParamInterface<std::string> {};

TEST_P(NBodyFile, LoadsSavesBackAndRunsToTheStopTime) {
  using nbody::params;
  const std::string& name = GetParam();
  params.filnavn = name;
  ASSERT_TRUE(nbody::LoadDataFile());
  EXPECT_NE(params.info.view().find_first_not_of(' '), std::string_view::npos);
  EXPECT_EQ(nbody::FormatDataFile(params), ReadBytes(fs::path("vbndata") / name));

  host.Type("x", 2'000'000'000);  // taken by the wait at the end of the run
  RunToReturn([] { nbody::RunSimulation(); });
  EXPECT_GT(params.t + params.dt / 10, params.tstop) << "the run stopped early";
  for (int k = 1; k <= 4 * params.N; ++k) ASSERT_TRUE(real6::IsFinite(params.state[k])) << k;
}

TEST_P(ThreeBodyFile, LoadsSavesBackAndRunsToTheStopTime) {
  using threebody::params;
  const std::string& name = GetParam();
  params.filnavn = name;
  ASSERT_TRUE(threebody::LoadDataFile());
  EXPECT_NE(params.info.view().find_first_not_of(' '), std::string_view::npos);
  EXPECT_EQ(threebody::FormatDataFile(params), ReadBytes(fs::path("vb3data") / name));

  params.sinke = 0;  // the pause a step costs nothing on the scripted host anyway
  host.Type("x", 2'000'000'000);
  RunToReturn([] { threebody::RunSimulation(); });
  const auto& s = params.stopdata;
  EXPECT_GT(s.t + params.dt / 10, params.tstop) << "the run stopped early";
  for (const real6::Extended v : {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.vx1, s.vy1, s.vx2, s.vy2,
                              s.vx3, s.vy3})
    ASSERT_TRUE(real6::IsFinite(v));
}

INSTANTIATE_TEST_SUITE_P(Shipped, NBodyFile, testing::ValuesIn(kNBodyFiles), TestName);
INSTANTIATE_TEST_SUITE_P(Shipped, ThreeBodyFile, testing::ValuesIn(kThreeBodyFiles), TestName);

}  // namespace
