// The batch run of the command line against the run through the menus: its save byte for byte
// the interactive "Nye startdata = stopdata" and "Gem datafil", its CSV table's last row the stop
// data (and the turning frame's positions where it is on), its picture the framebuffer the
// interactive run ends on, and its exit codes, the turning frame's own stops included.
#include "tests/common/png_file.h"
#include "threebody/batch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data_dir_fixture.h"
#include "plot/png_dump.h"
#include "threebody/data_files.h"
#include "threebody/dynamics.h"
#include "threebody/shell.h"
#include "real6/extended.h"

namespace threebody {
namespace {

struct Case {
  const char* name;
  void (*setUp)();
  int exitCode;
};

// The defaults for 300 steps; sinke 0 as a fast run has it.
void ShortDefaults() {
  params.tstop = 0.3_ext;
  params.sinke = 0;
}
void TurningFrame() {
  ShortDefaults();
  params.fksrel = 1;
}
void TextListing() {
  ShortDefaults();
  params.fgraf = 0;
}
void Coinciding() { params.x2 = params.x1; }
// The step goes on, but the turning frame of its result is beyond the range of the real.
void FrameBeyondTheRange() {
  ThreeBodyParameters& p = params;
  p.fksrel = 1;
  p.m1 = p.m2 = p.m3 = 0.0_ext;
  p.x1 = 0.0_ext;
  p.x2 = 1.3e19_ext;
  p.x3 = 1.3e19_ext;
  p.y3 = 1e18_ext;
  p.vx2 = 1e20_ext;
}

const Case kCases[] = {
    {"markers", ShortDefaults, 0},          {"turning frame", TurningFrame, 0},
    {"listing", TextListing, 0},            {"coinciding", Coinciding, 1},
    {"frame beyond", FrameBeyondTheRange, 1},
};

class BatchTest : public test::DataDirTest {
 protected:
  std::string WriteStartFile(const Case& c) {
    SetDefaults();
    UseDirectory(dir);
    c.setUp();
    WriteFile("start.vb3", FormatDataFile(params));
    return dir + "/start.vb3";
  }

  // The interactive run through the menus from the loaded file, then Data 1 "5" and a save as
  // "menu.vb3"; the framebuffer at the wait that ends the run.
  platform::Framebuffer RunThroughTheMenus(const std::string& start) {
    console::Attach(host);  // a batch run before attached its own host
    plot::Attach(host);
    std::string why;
    EXPECT_TRUE(LoadStartFile(start, false, why)) << why;
    host.Type("1");
    host.Type("x", 1 << 30);  // only the wait at the end, or the fault's wait, takes it
    host.Type("25\r");        // Data 1: "Nye startdata = stopdata", back
    host.Type("52menu.vb3\r\r");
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
    EXPECT_EQ(Batch({"--run", "--save", dir + "/batch.vb3", start}), c.exitCode) << c.name;
    const std::string menu = ReadFile("menu.vb3");
    EXPECT_FALSE(menu.empty()) << c.name;
    EXPECT_EQ(ReadFile("batch.vb3"), menu) << c.name;
  }
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

std::string LastLine(const std::string& text) {
  std::stringstream in(text);
  std::string last;
  for (std::string line; std::getline(in, line);) last = line;
  return last;
}

double Number(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

TEST_F(BatchTest, CsvLastRowIsTheStopData) {
  for (const Case& c : kCases) {
    const std::string start = WriteStartFile(c);
    EXPECT_EQ(Batch({"--run", "--csv", dir + "/run.csv", "--every=50", start}), c.exitCode);
    const std::string table = ReadFile("run.csv");
    const std::vector<std::string> header = Split(table.substr(0, table.find('\n')));
    const std::vector<std::string> last = Split(LastLine(table));
    const StopData& s = params.stopdata;
    const std::vector<Real6> expected = {s.t,  s.x1,  s.y1,  s.vx1, s.vy1, s.x2, s.y2,
                                         s.vx2, s.vy2, s.x3, s.y3, s.vx3, s.vy3};
    const std::size_t frameColumns = params.fksrel != 0 ? 6 : 0;
    ASSERT_EQ(header.size(), expected.size() + frameColumns + 1) << c.name;
    ASSERT_EQ(last.size(), header.size()) << c.name;
    for (std::size_t k = 0; k < expected.size(); ++k)
      EXPECT_EQ(Number(last[k]), expected[k].AsDouble()) << c.name << " " << header[k];
    if (frameColumns == 0) continue;
    EXPECT_EQ(header[13], "xks1");
    Real6 xrel, yrel, r12;
    ToRelativeFrame(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, xrel, yrel, r12);
    EXPECT_EQ(Number(last[13]), params.xr1.AsDouble()) << c.name;
    EXPECT_EQ(Number(last[15]), Real6(params.xr1 + r12).AsDouble()) << c.name;
    EXPECT_EQ(Number(last[17]), xrel.AsDouble()) << c.name;
    EXPECT_EQ(Number(last[18]), yrel.AsDouble()) << c.name;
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
    EXPECT_EQ(Batch({"--run", "--png", out, "--save", dir + "/batch.vb3", start}), c.exitCode);
    platform::Framebuffer picture;
    ASSERT_TRUE(png_file::Read(out, picture)) << c.name;
    EXPECT_TRUE(picture.pixels == ended.pixels) << c.name;
    EXPECT_EQ(ReadFile("batch.vb3"), ReadFile("menu.vb3")) << c.name;  // the drawn run's stop
  }
}

// A delay presents nothing on the batch host, so a run with sinke keeps its markers back as one
// without: the same picture, byte for byte, from as many framebuffer changes (the picture the
// menus' run ends on, where the delay presents, is the same again).
TEST_F(BatchTest, PictureWithADelayKeepsItsMarkersBackOnTheBatchHost) {
  const Case markers{"markers", ShortDefaults, 0};
  std::string pictures[2];
  std::uint64_t changes[2] = {0, 0};
  for (const int sinke : {0, 5}) {
    WriteStartFile(markers);
    params.sinke = static_cast<std::uint16_t>(sinke);
    params.tstop = 3.0_ext;  // 3000 steps
    WriteFile("start.vb3", FormatDataFile(params));
    const std::uint64_t before = plot::Device().version;
    ASSERT_EQ(Batch({"--run", "--png", dir + "/end.png", dir + "/start.vb3"}), 0);
    changes[sinke > 0] = plot::Device().version - before;
    pictures[sinke > 0] = ReadFile("end.png");
  }
  EXPECT_FALSE(pictures[0].empty());
  EXPECT_TRUE(pictures[1] == pictures[0]);
  EXPECT_EQ(changes[1], changes[0]) << "with sinke every marker was drawn at every step";
}

}  // namespace
}  // namespace threebody
