// vomber3's set-up view against the scripted host: its three bodies in the plane their start data
// are given in (the turning frame or not), drags changing exactly the dragged body's named fields,
// no bodies added or removed, undo bit for bit, and a run from the view that is the batch run of
// the saved file.
#include "threebody/setup.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "plot/frame.h"
#include "plot/world.h"
#include "screens/setup_picture.h"
#include "threebody/batch.h"
#include "threebody/data_files.h"
#include "threebody/data_screens.h"
#include "threebody/shell.h"
#include "data_dir_fixture.h"
#include "real6/extended.h"
#include "tests/common/setup_view_reading.h"

namespace threebody::test {
namespace {

using real6::Real6;
using test_common::LabelAt;
using test_common::PlaceRow;
using test_common::ShownArrowYears;
using test_common::TypedDigits;

// The start fields that differ, by their names.
std::vector<std::string> Changed(const ThreeBodyParameters& before) {
  const ThreeBodyParameters& p = params;
  const std::pair<const char*, Real6 ThreeBodyParameters::*> fields[] = {
      {"x1", &ThreeBodyParameters::x1},     {"y1", &ThreeBodyParameters::y1},
      {"x2", &ThreeBodyParameters::x2},     {"y2", &ThreeBodyParameters::y2},
      {"x3", &ThreeBodyParameters::x3},     {"y3", &ThreeBodyParameters::y3},
      {"vx1", &ThreeBodyParameters::vx1},   {"vy1", &ThreeBodyParameters::vy1},
      {"vx2", &ThreeBodyParameters::vx2},   {"vy2", &ThreeBodyParameters::vy2},
      {"vx3", &ThreeBodyParameters::vx3},   {"vy3", &ThreeBodyParameters::vy3},
      {"m1", &ThreeBodyParameters::m1},     {"m2", &ThreeBodyParameters::m2},
      {"m3", &ThreeBodyParameters::m3},     {"rmin1", &ThreeBodyParameters::rmin1},
      {"rmin2", &ThreeBodyParameters::rmin2}, {"rmin3", &ThreeBodyParameters::rmin3},
      {"tstart", &ThreeBodyParameters::tstart}};
  std::vector<std::string> names;
  for (const auto& [name, field] : fields)
    if (!SameBits(p.*field, before.*field)) names.emplace_back(name);
  return names;
}

// Where the view shows a start place: the world window set as the run's frame sets it.
void PlaceOf(Real6 wx, Real6 wy, float& x, float& y) {
  const ThreeBodyParameters& p = params;
  const Real6 ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
  plot::Ks() = plot::PlanKS(p.xmin, p.xmax, p.ymin, ymax, p.talfelt, p.taldec, 639, 479).ks;
  ASSERT_TRUE(plot::WorldPicturePlace(wx, wy, x, y));
}

class SetupTest : public DataDirTest {
 protected:
  void View(const std::function<void()>& script) {
    script();
    host.Escape();
    RunToReturn([] { SetupMenu(); });
  }
};

struct DragCase {
  const char* name;
  bool arrow;
  Real6 ThreeBodyParameters::*x;  // the fields the drag is about (place or velocity)
  Real6 ThreeBodyParameters::*y;
  Real6 ThreeBodyParameters::*px;  // the body's place
  Real6 ThreeBodyParameters::*py;
  float dx, dy;
  std::vector<std::string> changed;
};

TEST_F(SetupTest, DragChangesExactlyThatBodysNamedFields) {
  using P = ThreeBodyParameters;
  const DragCase cases[] = {
      {"disc of body 3", false, &P::x3, &P::y3, &P::x3, &P::y3, -12, 20, {"x3", "y3"}},
      {"disc of body 1 sideways", false, &P::x1, &P::y1, &P::x1, &P::y1, 5.3F, 0, {"x1"}},
      {"tip of body 2", true, &P::vx2, &P::vy2, &P::x2, &P::y2, 14, 9, {"vx2", "vy2"}},
  };
  View([] {});
  const double years = ShownArrowYears();
  ASSERT_GT(years, 0.0);
  for (const DragCase& c : cases) {
    SetDefaults();
    params.fksrel = 1;  // the view stays in the plane of the start data all the same
    const ThreeBodyParameters before = params;
    float x = 0, y = 0;
    PlaceOf(params.*c.px, params.*c.py, x, y);
    if (c.arrow) {
      x += static_cast<float>(static_cast<double>(params.*c.x) * years * static_cast<double>(plot::Ks().ksXscale));
      y -= static_cast<float>(static_cast<double>(params.*c.y) * years * static_cast<double>(plot::Ks().ksYscale));
    }
    View([&] { host.Drag(x, y, x + c.dx, y + c.dy); });
    EXPECT_EQ(Changed(before), c.changed) << c.name;
    if (!c.arrow) {
      float x1 = 0, y1 = 0;
      PlaceOf(params.*c.px, params.*c.py, x1, y1);
      EXPECT_EQ(x1 - x, std::round(c.dx)) << c.name;
      EXPECT_EQ(y1 - y, std::round(c.dy)) << c.name;
    }
  }
}

// The view shows body 1 where its start data put it, not at (xr1, 0) of the turning frame.
TEST_F(SetupTest, BodiesStandWhereTheirStartDataPutThem) {
  params.fksrel = 1;
  params.y1 = 0.3_ext;
  View([] {});
  const std::pair<Real6, Real6> places[] = {{params.x1, params.y1}, {params.x2, params.y2}, {params.x3, params.y3}};
  const std::uint8_t colours[] = {params.col1, params.col2, params.col3};
  for (int i = 0; i < 3; ++i) {
    float x = 0, y = 0;
    PlaceOf(places[i].first, places[i].second, x, y);
    EXPECT_EQ(plot::Device().At(static_cast<int>(x), static_cast<int>(y)), colours[i]) << "body " << i + 1;
  }
  float x = 0, y = 0;
  PlaceOf(params.xr1, 0.0_ext, x, y);
  EXPECT_EQ(plot::Device().At(static_cast<int>(x), static_cast<int>(y)), 0) << "nothing at (xr1, 0)";
}

// Three bodies always: the add and remove keys do nothing and are no controls; Tab goes round
// the three; F puts back every value bit for bit.
TEST_F(SetupTest, ThreeBodiesAlwaysAndUndoBitForBit) {
  const ThreeBodyParameters before = params;
  std::vector<std::string> labels;
  host.SetPresentObserver([&] {
    labels.clear();
    for (const platform::Control& c : host.Controls()) labels.push_back(c.label);
  });
  View([&] {
    host.Type("N");
    host.Press({0, platform::scan::kIns});
    host.Press({0, platform::scan::kDel});
  });
  EXPECT_TRUE(Changed(before).empty());
  EXPECT_EQ(labels, (std::vector<std::string>{"Start", "Fortryd", "N\xc3\xa6ste", "Sted/pil", "Venstre",
                                              "H\xc3\xb8jre", "Op", "Ned", "Tilbage"}));
  for (int tabs = 0; tabs <= 3; ++tabs) {
    View([&] {
      for (int k = 0; k < tabs; ++k) host.Press({platform::key::kTab, 0});
    });
    const char shown = static_cast<char>('1' + tabs % 3);
    EXPECT_EQ(PlaceRow().substr(0, 7), std::string("(x") + shown + ",y" + shown + ")") << tabs;
  }
  float x = 0, y = 0;
  PlaceOf(params.x2, params.y2, x, y);
  View([&] {
    host.Drag(x, y, x + 30, y - 30);
    host.Press({platform::key::kTab, 0});
    host.Press({0, platform::scan::kLeft});
    host.Type("v");
    host.Press({0, platform::scan::kUp});
    host.Type("f");
  });
  EXPECT_TRUE(Changed(before).empty());
  EXPECT_EQ(FormatDataFile(params), FormatDataFile(before));
}

// Dragged, saved, started from the view: the stop data saved are the batch run's of the saved
// file, byte for byte, and the saved file is Data 1's of the dragged values typed.
TEST_F(SetupTest, RunFromTheViewIsTheBatchRunOfTheSavedFile) {
  params.tstop = 0.05_ext;
  float x = 0, y = 0;
  PlaceOf(params.x3, params.y3, x, y);
  host.Press({0, platform::scan::kCtrlF11});
  host.Drag(x, y, x - 9, y + 14);
  host.Escape();
  host.Type("52view.vb3\r\r");
  host.Click("Opstilling");
  host.Click("Start");
  host.Type("x", 1 << 30);
  host.Type("25\r");
  host.Type("52menu.vb3\r\r");
  host.Escape();
  host.Type("j\r");
  RunToReturn([] { RunProgramAsLoaded(); });
  const std::string saved = ReadFile("view.vb3");
  ASSERT_FALSE(saved.empty());

  SetDefaults();
  UseDirectory(dir);
  const std::string out = dir + "/batch.vb3", in = dir + "/view.vb3";
  const std::vector<std::string_view> args{"--run", "--save", out, in};
  EXPECT_EQ(StartOutsideTheScreens(screens::ParseCommandLine(args)), 0);
  EXPECT_EQ(ReadFile("batch.vb3"), ReadFile("menu.vb3"));
  console::Attach(host);
  plot::Attach(host);

  SetDefaults();
  UseDirectory(dir);
  params.tstop = 0.05_ext;
  ThreeBodyParameters typed;
  ASSERT_TRUE(ParseDataFile(saved, typed));
  host.ClearKeys();
  host.Type("13" + TypedDigits(typed.x3) + "\r" + TypedDigits(typed.y3) + "\r\r\r");
  RunToReturn([] { Data1Menu(); });
  EXPECT_EQ(FormatDataFile(params), saved);
}

}  // namespace
}  // namespace threebody::test
