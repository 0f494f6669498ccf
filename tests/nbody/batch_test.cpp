// The batch run of the command line against the run through the menus: its save byte for byte
// the interactive "Nye startdata = stopdata" and "Gem datafil", its CSV table's rows and last row
// the stop data, its picture the framebuffer the interactive run ends on, and its exit codes.
#include "tests/common/png_file.h"
#include "nbody/batch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "nbody/data_files.h"
#include "nbody/shell.h"
#include "nbody/simulation.h"
#include "plot/png_dump.h"
#include "data_dir_fixture.h"
#include "real6/extended.h"

namespace nbody {
namespace {

struct Case {
  const char* name;
  void (*setUp)();
  int exitCode;
};

// A short run of the defaults: 14 bodies, 150 steps.
void ShortDefaults() { params.tstop = 1.5_ext; }
void MovingCircles() {
  ShortDefaults();
  params.fmrk = 1;
}
void TextListing() {
  ShortDefaults();
  params.fgraf = 0;
}
// Two massless bodies meeting head on in the fourth step: a stop on a fault.
void HeadOn() {
  params.N = 2;
  params.m[1] = params.m[2] = 0.0_ext;
  params.rmin[1] = params.rmin[2] = 0.0_ext;
  params.x[1] = params.y[1] = params.vx[1] = params.vy[1] = 0.0_ext;
  params.x[2] = 1.0_ext;
  params.y[2] = 0.0_ext;
  params.vx[2] = -1.0_ext;
  params.vy[2] = 0.0_ext;
  params.dt = 0.25_ext;
  params.tstop = 10.0_ext;
}

const Case kCases[] = {
    {"trails", ShortDefaults, 0},
    {"circles", MovingCircles, 0},
    {"listing", TextListing, 0},
    {"collision", HeadOn, 1},
};

class BatchTest : public test::DataDirTest {
 protected:
  // The case's set as a data file in the directory, the name under which it lies.
  std::string WriteStartFile(const Case& c) {
    SetDefaults();
    UseDirectory(dir);
    c.setUp();
    WriteFile("start.vbn", FormatDataFile(params));
    return dir + "/start.vbn";
  }

  // The interactive run through the menus from the loaded file, then Data 1 "5" and a save as
  // "menu.vbn"; the framebuffer at the wait that ends the run.
  platform::Framebuffer RunThroughTheMenus(const std::string& start) {
    console::Attach(host);  // a batch run before attached its own host
    plot::Attach(host);
    std::string why;
    EXPECT_TRUE(LoadStartFile(start, false, why)) << why;
    host.Type("1");
    host.Type("x", 1'000'000'000);  // only the wait at the end, or the fault's wait, takes it
    host.Type("25\r");              // Data 1: "Nye startdata = stopdata", back
    host.Type("52menu.vbn\r\r");    // save as menu.vbn, back
    host.Escape();
    host.Type("j\r");
    platform::Framebuffer ended;
    host.SetPresentObserver([&] {
      if (plot::Device().graphicsMode) ended = plot::Device();
    });
    RunToReturn([] { RunProgramAsLoaded(); });
    host.SetPresentObserver(nullptr);
    return ended;
  }

  int Batch(std::vector<std::string_view> args) {
    const std::optional<int> code = StartOutsideTheScreens(screens::ParseCommandLine(args));
    EXPECT_TRUE(code.has_value());
    return code.value_or(-1);
  }
};

TEST_F(BatchTest, SaveIsTheMenusSaveByteForByte) {
  for (const Case& c : kCases) {
    const std::string start = WriteStartFile(c);
    RunThroughTheMenus(start);
    const std::string out = dir + "/batch.vbn";
    EXPECT_EQ(Batch({"--run", "--save", out, start}), c.exitCode) << c.name;
    const std::string menu = ReadFile("menu.vbn");
    EXPECT_FALSE(menu.empty()) << c.name;
    EXPECT_EQ(ReadFile("batch.vbn"), menu) << c.name;
  }
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(BatchTest, CsvHasARowEveryKStepsAndTheStopDataLast) {
  for (const Case& c : kCases) {
    const std::string start = WriteStartFile(c);
    const std::string out = dir + "/run.csv";
    EXPECT_EQ(Batch({"--run", "--csv", out, "--every", "7", start}), c.exitCode) << c.name;
    const std::vector<std::string> lines = Lines(ReadFile("run.csv"));
    ASSERT_GE(lines.size(), 3u) << c.name;
    const std::vector<std::string> header = Split(lines[0]);
    const int n = params.N;
    ASSERT_EQ(header.size(), 4u * n + 2) << c.name;
    EXPECT_EQ(header[0], "t");
    EXPECT_EQ(header[4 * n - 3], "x" + std::to_string(n));
    // The header, rows at steps 0, 7, 14, ... and one more at the end unless that is one of them.
    const long steps = std::lround(static_cast<double>((params.t - params.tstart) / params.dt));
    EXPECT_EQ(static_cast<long>(lines.size()), 1 + (steps / 7 + 1) + (steps % 7 != 0 ? 1 : 0))
        << c.name;
    const std::vector<std::string> last = Split(lines.back());
    ASSERT_EQ(last.size(), header.size());
    EXPECT_EQ(std::strtod(last[0].c_str(), nullptr), params.t.AsDouble()) << c.name;
    for (int k = 1; k <= 4 * n; ++k)
      EXPECT_EQ(std::strtod(last[k].c_str(), nullptr), params.state[k].AsDouble())
          << c.name << " column " << k;
  }
}

// The table with the picture comes from the one drawn run: row for row the table of the run
// without a picture, the run's faults included.
TEST_F(BatchTest, TableWithThePictureIsTheTableWithout) {
  for (const Case& c : kCases) {
    if (c.setUp == TextListing) continue;
    const std::string start = WriteStartFile(c);
    EXPECT_EQ(Batch({"--run", "--csv", dir + "/alone.csv", "--every", "3", start}), c.exitCode) << c.name;
    EXPECT_EQ(Batch({"--run", "--csv", dir + "/drawn.csv", "--every", "3", "--png", dir + "/p.png", start}),
              c.exitCode)
        << c.name;
    EXPECT_FALSE(ReadFile("alone.csv").empty()) << c.name;
    EXPECT_TRUE(ReadFile("drawn.csv") == ReadFile("alone.csv")) << c.name;
  }
}

TEST_F(BatchTest, PictureIsTheFramebufferTheMenusRunEndsOn) {
  for (const Case& c : kCases) {
    if (c.setUp == TextListing) continue;
    const std::string start = WriteStartFile(c);
    const platform::Framebuffer ended = RunThroughTheMenus(start);
    const std::string out = dir + "/end.png";
    EXPECT_EQ(Batch({"--run", "--png", out, "--save", dir + "/batch.vbn", start}), c.exitCode);
    platform::Framebuffer picture;
    ASSERT_TRUE(png_file::Read(out, picture)) << c.name;
    EXPECT_TRUE(picture.pixels == ended.pixels) << c.name;
    EXPECT_EQ(ReadFile("batch.vbn"), ReadFile("menu.vbn")) << c.name;  // the drawn run's stop
  }
}

TEST_F(BatchTest, PictureOfAListingIsRefused) {
  const std::string start = WriteStartFile(kCases[2]);
  EXPECT_EQ(Batch({"--run", "--png", dir + "/end.png", start}), screens::kExitUsage);
  EXPECT_EQ(ReadFile("end.png"), "");
}

TEST_F(BatchTest, FrameThatCannotBeDrawnStopsBeforeTheRunAndWritesNothing) {
  SetDefaults();
  UseDirectory(dir);
  params.xmin = -1e38_ext;
  params.xmax = 1e38_ext;
  WriteFile("wide.vbn", FormatDataFile(params));
  EXPECT_EQ(Batch({"--run", "--save", dir + "/out.vbn", "--csv", dir + "/out.csv",
                   dir + "/wide.vbn"}),
            screens::kExitRunFault);
  EXPECT_EQ(ReadFile("out.vbn"), "");
  EXPECT_EQ(ReadFile("out.csv"), "");
}

TEST_F(BatchTest, FileThatCannotBeLoadedLeavesTheDefaults) {
  WriteFile("bad.vbn", "not a data file");
  EXPECT_EQ(Batch({"--run", dir + "/bad.vbn"}), screens::kExitUsage);
  EXPECT_EQ(Batch({"--run", dir + "/missing.vbn"}), screens::kExitUsage);
  EXPECT_EQ(params.N, 14);
}

TEST_F(BatchTest, LoadedFileNamesTheDataDirectoryAndTheFile) {
  SetDefaults();
  WriteFile("Sol.vbn", FormatDataFile(params));
  std::string why;
  ASSERT_TRUE(LoadStartFile(dir + "/Sol.vbn", false, why)) << why;
  EXPECT_EQ(params.bibliotek.view(), dir);
  EXPECT_EQ(params.bibliotekPrefix.view(), dir + "\\");
  EXPECT_EQ(params.filnavn.view(), "Sol.vbn");
  EXPECT_EQ(SaveDataFile(), platform::FileFault::None);  // a later save goes next to it
  EXPECT_EQ(ReadFile("Sol.vbn"), FormatDataFile(params));
}

}  // namespace
}  // namespace nbody
