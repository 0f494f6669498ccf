// vombern's set-up view against the scripted host: drags and keys change exactly the fields of
// the body they are about, by the shown digits, as typing them into Data 1 would; undo brings
// every value back bit for bit; bodies come and go within 1..21 as Data 2's count would have
// them; the main menu opens the view only by its key; a run started there is the batch run of
// the saved values.
#include "nbody/setup.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "nbody/batch.h"
#include "nbody/data_files.h"
#include "nbody/data_screens.h"
#include "nbody/shell.h"
#include "plot/frame.h"
#include "plot/world.h"
#include "screens/setup_picture.h"
#include "tests/common/png_file.h"
#include "data_dir_fixture.h"
#include "real6/extended.h"

namespace nbody::test {
namespace {

using platform::PointerEvent;
using real6::Real6;

// Every start field of all 21 bodies that differs, as "x2", "vy5", "m21", and N and the Data 1
// page when they changed.
std::vector<std::string> Changed(const NBodyParameters& before) {
  const NBodyParameters& p = params;
  std::vector<std::string> names;
  const std::pair<const char*, BodyArray NBodyParameters::*> fields[] = {
      {"x", &NBodyParameters::x},   {"y", &NBodyParameters::y}, {"vx", &NBodyParameters::vx},
      {"vy", &NBodyParameters::vy}, {"m", &NBodyParameters::m}, {"rmin", &NBodyParameters::rmin}};
  for (int i = 1; i <= MaxN; ++i)
    for (const auto& [name, field] : fields)
      if (!SameBits((p.*field)[i], (before.*field)[i])) names.push_back(name + std::to_string(i));
  if (p.N != before.N) names.push_back("N");
  if (p.dataside != before.dataside) names.push_back("dataside");
  for (int k = 1; k <= 4 * MaxN; ++k)
    if (!SameBits(p.state[k], before.state[k])) names.push_back("state");
  return names;
}

// Where the view shows body i's disc: the world window set as the run's frame sets it.
void DiscOf(int i, float& x, float& y) {
  const NBodyParameters& p = params;
  const Real6 ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
  plot::Ks() = plot::PlanKS(p.xmin, p.xmax, p.ymin, ymax, p.talfelt, p.taldec, 639, 479).ks;
  ASSERT_TRUE(plot::WorldPicturePlace(p.x[i], p.y[i], x, y)) << i;
}

// The text the view wrote at a place of the picture (its value lines).
std::string LabelAt(int x, int y) {
  for (const platform::TextLabel& l : plot::Device().labels)
    if (l.x == x && l.y == y) return l.text;
  return {};
}

// The numbers of a value line "label (a, b)  label (c, d)": the texts between "(" or "," after
// "= (" and the next "," or ")".
std::vector<std::string> Numbers(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t at = line.find("= ("); at != std::string::npos; at = line.find("= (", at + 1)) {
    std::size_t from = at + 3;
    for (int k = 0; k < 2; ++k) {
      const std::size_t to = line.find(k == 0 ? ',' : ')', from);
      std::string text = line.substr(from, to - from);
      text.erase(0, text.find_first_not_of(' '));
      out.push_back(text);
      from = to + 1;
    }
  }
  return out;
}

// The arrow scale the view shows: "pil = v x S"; years.
// The value row of the place (and the velocity, where both are asked for).
std::string PlaceRow() {
  return LabelAt(screens::kTextLeft, screens::kPlaceRow) + "  " + LabelAt(screens::kTextLeft, screens::kVelocityRow);
}

double ShownArrowYears() {
  const std::string line = LabelAt(screens::kTextLeft, screens::kScaleRow);
  const std::size_t at = line.find("pil = v x ");
  return at == std::string::npos ? 0.0 : std::strtod(line.c_str() + at + 10, nullptr);
}

// The shortest decimal that, typed, gives v's bits.
std::string TypedDigits(Real6 v) {
  for (int d = 0; d <= 11; ++d) {
    const std::string text(console::FormatReal(v, 0, d).view());
    if (text.size() <= 12 && SameBits(Real6(console::ParseTypedReal(text).value), v)) return text;
  }
  ADD_FAILURE() << "no typed decimal of at most 12 characters gives " << static_cast<double>(v);
  return {};
}

class SetupTest : public DataDirTest {
 protected:
  // The view from the main menu by its key, the script, then ESC out of the view and the menu
  // left with "j".
  void ThroughTheMenu(const std::function<void()>& script) {
    host.Press({0, platform::scan::kCtrlF11});
    script();
    host.Escape();
    host.Escape();
    host.Type("j\r");
    RunToReturn([] { RunProgramAsLoaded(); });
  }
  // The view alone, the script, ESC.
  void View(const std::function<void()>& script) {
    script();
    host.Escape();
    RunToReturn([] { SetupMenu(); });
  }
};

struct DragCase {
  const char* name;
  int body;
  bool arrow;           // the arrow's tip, else the disc
  float grabX, grabY;   // where the press is, from the disc centre or the tip
  float dx, dy;         // the drag
  std::vector<std::string> changed;
};

const DragCase kDrags[] = {
    {"disc of body 2", 2, false, 1, -1, 30, -20, {"x2", "y2"}},
    {"disc sideways keeps y", 5, false, 0, 0, -7.25F, 0, {"x5"}},
    {"disc up and down keeps x", 14, false, -2, 2, 0, 11.4F, {"y14"}},
    {"tip of body 2", 2, true, 0, 0, -15, 10, {"vx2", "vy2"}},
    // Body 1 rests: its arrow is pulled out of the ring around its disc (on the side away from
    // body 2).
    {"resting body's arrow", 1, true, -screens::kDiscReach - 2, 0, -20, -5, {"vx1", "vy1"}},
};

TEST_F(SetupTest, DragChangesExactlyThatBodysFieldsToTheShownDigits) {
  View([] {});
  const double years = ShownArrowYears();
  ASSERT_GT(years, 0.0);
  for (const DragCase& c : kDrags) {
    SetDefaults();
    const NBodyParameters before = params;
    float x = 0, y = 0;
    DiscOf(c.body, x, y);
    if (c.arrow && c.body != 1) {
      x += static_cast<float>(static_cast<double>(params.vx[c.body]) * years * static_cast<double>(plot::Ks().ksXscale));
      y -= static_cast<float>(static_cast<double>(params.vy[c.body]) * years * static_cast<double>(plot::Ks().ksYscale));
    }
    const float x0 = x + c.grabX, y0 = y + c.grabY;
    View([&] { host.Drag(x0, y0, x0 + c.dx, y0 + c.dy); });
    EXPECT_EQ(Changed(before), c.changed) << c.name;
    const int i = c.body;
    if (c.arrow) {
      // The velocity moved as far as the tip, within the last shown decimal.
      const plot::KsState& ks = plot::Ks();
      const double perX = 1.0 / static_cast<double>(ks.ksXscale) / years;
      const double perY = 1.0 / static_cast<double>(ks.ksYscale) / years;
      EXPECT_NEAR(static_cast<double>(params.vx[i]), static_cast<double>(before.vx[i]) + c.dx * perX, perX / 10)
          << c.name;
      EXPECT_NEAR(static_cast<double>(params.vy[i]), static_cast<double>(before.vy[i]) - c.dy * perY, perY / 10)
          << c.name;
    } else {
      // The disc went as many whole pixels as the pointer.
      float x1 = 0, y1 = 0;
      DiscOf(i, x1, y1);
      EXPECT_EQ(x1 - x, std::round(c.dx)) << c.name;
      EXPECT_EQ(y1 - y, std::round(c.dy)) << c.name;
    }
    // The view shows the digits; Data 1 given them typed stores the same bits.
    const std::vector<std::string> shown = Numbers(PlaceRow());
    ASSERT_EQ(shown.size(), 4U) << c.name << ": " << PlaceRow();
    const NBodyParameters dragged = params;
    host.Type(c.arrow ? "2" : "1");
    host.Type(std::to_string(i) + "\r");
    host.Type(shown[c.arrow ? 2 : 0] + "\r" + shown[c.arrow ? 3 : 1] + "\r");
    host.Enter();
    host.Enter();
    RunToReturn([] { Data1Menu(); });
    EXPECT_TRUE(Changed(dragged).empty()) << c.name << ": typed " << shown[0] << " " << shown[1];
  }
}

// One key step of the arrow keys moves the disc, or the arrow's tip after V, by one pixel.
TEST_F(SetupTest, ArrowKeysMoveByOnePixel) {
  struct KeyCase {
    std::uint8_t scan;
    bool arrow;
    float dx, dy;
    std::vector<std::string> changed;
  };
  const KeyCase cases[] = {
      {platform::scan::kRight, false, 1, 0, {"x1"}}, {platform::scan::kUp, false, 0, -1, {"y1"}},
      {platform::scan::kLeft, true, -1, 0, {"vx1"}}, {platform::scan::kDown, true, 0, 1, {"vy1"}},
  };
  View([] {});
  const double years = ShownArrowYears();
  for (const KeyCase& c : cases) {
    SetDefaults();
    params.vx[1] = 1.0_ext;  // an arrow that leaves the disc, so its tip is seen to move
    params.vy[1] = 1.0_ext;
    const NBodyParameters before = params;
    for (int steps = 1; steps <= 3; ++steps) {
      View([&] {
        if (c.arrow) host.Type("v");
        for (int k = 0; k < steps; ++k) host.Press({0, c.scan});
      });
      EXPECT_EQ(Changed(before), c.changed) << int{c.scan};
      const plot::KsState& ks = plot::Ks();
      float x = 0, y = 0, x0 = 0, y0 = 0;
      if (c.arrow) {
        // The tip's pixel offset from the disc, before and after.
        x = static_cast<float>(static_cast<double>(params.vx[1]) * years * static_cast<double>(ks.ksXscale));
        y = -static_cast<float>(static_cast<double>(params.vy[1]) * years * static_cast<double>(ks.ksYscale));
        x0 = static_cast<float>(static_cast<double>(before.vx[1]) * years * static_cast<double>(ks.ksXscale));
        y0 = -static_cast<float>(static_cast<double>(before.vy[1]) * years * static_cast<double>(ks.ksYscale));
      } else {
        DiscOf(1, x, y);
        const NBodyParameters moved = params;
        params = before;
        DiscOf(1, x0, y0);
        params = moved;
      }
      EXPECT_NEAR(x - x0, c.dx * steps, 0.11) << int{c.scan} << " x" << steps;
      EXPECT_NEAR(y - y0, c.dy * steps, 0.11) << int{c.scan} << " y" << steps;
      params = before;
    }
  }
}

// Whatever the view changed, F puts back every value of every body, and N, bit for bit.
TEST_F(SetupTest, UndoRestoresEveryValueBitForBit) {
  params.N = 5;
  params.dataside = 0;
  params.x[3] = 2.718281828_ext;  // no short decimal: a drag would change its bits
  const NBodyParameters before = params;
  const std::string file = FormatDataFile(params);
  float x = 0, y = 0;
  DiscOf(3, x, y);
  View([&] {
    host.Drag(x, y, x + 40, y + 17);
    host.Press({platform::key::kTab, 0});
    host.Press({0, platform::scan::kRight});
    host.Type("n");
    host.Press({0, platform::scan::kDel});
    host.Press({0, platform::scan::kDel});
    host.Type("F");
  });
  EXPECT_TRUE(Changed(before).empty());
  EXPECT_EQ(FormatDataFile(params), file);
}

// Adding and removing keep N within 1..21 and change nothing else but the Data 1 page, as
// Data 2's count change: a new body copies the chosen one's mass and rmin, a removed one's
// successors move down a number.
TEST_F(SetupTest, BodiesComeAndGoWithinTheLimits) {
  struct CountCase {
    const char* name;
    int n, selectNext;  // N before, Tab presses choosing body selectNext + 1
    bool add;
    int nAfter;
  };
  const CountCase cases[] = {
      {"add to 20", 20, 2, true, 21}, {"add at 21", 21, 0, true, 21},
      {"remove body 2 of 3", 3, 1, false, 2}, {"remove the only body", 1, 0, false, 1},
  };
  for (const CountCase& c : cases) {
    SetDefaults();
    params.N = static_cast<std::uint8_t>(c.n);
    params.dataside = 1;
    params.m[3] = 0.25_ext;  // body 3's values all differ from body 21's
    params.rmin[3] = 0.125_ext;
    params.y[3] = 0.5_ext;
    params.vx[3] = 0.75_ext;
    const NBodyParameters before = params;
    View([&] {
      for (int k = 0; k < c.selectNext; ++k) host.Press({platform::key::kTab, 0});
      if (c.add) {
        host.Type("N");
      } else {
        host.Press({0, platform::scan::kDel});
      }
    });
    EXPECT_EQ(params.N, c.nAfter) << c.name;
    const int chosen = c.selectNext + 1;
    if (c.nAfter == c.n) {
      EXPECT_TRUE(Changed(before).empty()) << c.name;
    } else if (c.add) {
      const int i = c.nAfter;
      EXPECT_TRUE(SameBits(params.m[i], before.m[chosen])) << c.name;
      EXPECT_TRUE(SameBits(params.rmin[i], before.rmin[chosen])) << c.name;
      EXPECT_TRUE(SameBits(params.y[i], before.y[chosen])) << c.name;
      EXPECT_TRUE(SameBits(params.vx[i], before.vx[chosen]) && SameBits(params.vy[i], before.vy[chosen])) << c.name;
      EXPECT_GT(static_cast<double>(params.x[i]), static_cast<double>(before.x[chosen])) << c.name;
      const std::string n = std::to_string(i);
      EXPECT_EQ(Changed(before), (std::vector<std::string>{"x" + n, "y" + n, "vx" + n, "vy" + n, "m" + n,
                                                           "rmin" + n, "N", "dataside"}))
          << c.name;
    } else {
      for (int i = chosen; i < c.n; ++i) {
        EXPECT_TRUE(SameBits(params.x[i], before.x[i + 1]) && SameBits(params.m[i], before.m[i + 1]) &&
                    SameBits(params.rmin[i], before.rmin[i + 1]) && SameBits(params.vy[i], before.vy[i + 1]))
            << c.name << " body " << i;
      }
      for (int i = 1; i < chosen; ++i) EXPECT_TRUE(SameBits(params.x[i], before.x[i])) << c.name;
      EXPECT_EQ(params.dataside, 0) << c.name;
    }
  }
}

// The view's key is a 0 and Ctrl+F11's scan code, or the menu's control; the character 137
// typed alone (code page 865's e with diaeresis) only redraws the menu, as it always did. In the
// view the pointer is on and its keys are controls; back in the menu only its own control.
TEST_F(SetupTest, MainMenuOpensTheViewOnlyByItsKey) {
  bool pointerInView = false;
  std::vector<std::string> labels;
  host.SetPresentObserver([&] {
    if (!plot::Device().graphicsMode) return;
    pointerInView = host.PointerEnabled();
    labels.clear();
    for (const platform::Control& c : host.Controls()) labels.push_back(c.label);
  });
  host.Type("\x89");
  RunUntilScriptEnds([] { RunProgramAsLoaded(); });
  EXPECT_FALSE(plot::Device().graphicsMode);
  EXPECT_EQ(Row(19).substr(47, 7), "< >...?");
  ASSERT_EQ(host.Controls().size(), 1U);
  EXPECT_EQ(host.Controls()[0].label, "Opstilling");

  for (const bool byControl : {false, true}) {
    SetDefaults();
    if (byControl) {
      host.Click("Opstilling");
    } else {
      host.Press({0, platform::scan::kCtrlF11});
    }
    RunUntilScriptEnds([] { RunProgramAsLoaded(); });
    EXPECT_TRUE(plot::Device().graphicsMode) << byControl;
    EXPECT_TRUE(host.PointerEnabled()) << byControl;
    EXPECT_EQ(labels, (std::vector<std::string>{"Start", "Fortryd", "Ny vombe", "Fjern", "N\xc3\xa6ste",
                                                "Sted/pil", "Venstre", "H\xc3\xb8jre", "Op", "Ned",
                                                "Tilbage"}));
    host.ClearKeys();
  }
  ThroughTheMenu([&] { host.Click("Fjern"); });
  EXPECT_EQ(params.N, 13);
  EXPECT_FALSE(host.PointerEnabled());
}

// Touch alone: every control does what its key does, and the view ends by its control.
TEST_F(SetupTest, ControlsDoWhatTheirKeysDo) {
  using platform::scan::kDel;
  using platform::scan::kDown;
  using platform::scan::kLeft;
  using platform::scan::kRight;
  using platform::scan::kUp;
  const std::pair<const char*, platform::KeyEvent> steps[] = {
      {"N\xc3\xa6ste", {platform::key::kTab, 0}}, {"H\xc3\xb8jre", {0, kRight}}, {"Op", {0, kUp}},
      {"Sted/pil", {'V', 0}}, {"Venstre", {0, kLeft}}, {"Ned", {0, kDown}}, {"Ny vombe", {'N', 0}},
      {"N\xc3\xa6ste", {platform::key::kTab, 0}}, {"Fjern", {0, kDel}}, {"H\xc3\xb8jre", {0, kRight}},
  };
  std::string byKeys;
  for (const bool byControl : {false, true}) {
    SetDefaults();
    params.vx[2] = 1.0_ext;
    for (const auto& [label, key] : steps) {
      if (byControl) {
        host.Click(label);
      } else {
        host.Press(key);
      }
    }
    if (byControl) {
      host.Click("Tilbage");
    } else {
      host.Escape();
    }
    RunToReturn([] { SetupMenu(); });
    if (!byControl) byKeys = FormatDataFile(params);
  }
  EXPECT_EQ(FormatDataFile(params), byKeys);
  SetDefaults();
  params.vx[2] = 1.0_ext;
  EXPECT_NE(FormatDataFile(params), byKeys) << "the steps changed nothing";
}

// A KS the run could not draw: the view says so as the run would and changes nothing.
TEST_F(SetupTest, FrameThatCannotBeDrawnLeavesAtOnce) {
  params.xmin = -1e38_ext;
  params.xmax = 1e38_ext;
  const NBodyParameters before = params;
  host.Type("x");
  RunToReturn([] { SetupMenu(); });
  EXPECT_EQ(Row(1).substr(0, 18), "KS kan ikke tegnes");
  EXPECT_FALSE(plot::Device().graphicsMode);
  EXPECT_TRUE(Changed(before).empty());
  EXPECT_FALSE(host.PointerEnabled());
}

// Dragged in the view, saved, started from the view: the run's stop data saved as start data
// are the batch run's of the saved file, byte for byte; and that file is the one Data 1 makes
// of the shown digits typed.
TEST_F(SetupTest, RunFromTheViewIsTheBatchRunOfTheSavedFile) {
  params.tstop = 1.5_ext;
  float x = 0, y = 0, tx = 0, ty = 0;
  DiscOf(2, x, y);
  View([] {});
  const double years = ShownArrowYears();
  tx = x;
  ty = y - static_cast<float>(static_cast<double>(params.vy[2]) * years * static_cast<double>(plot::Ks().ksYscale));
  host.Press({0, platform::scan::kCtrlF11});
  host.Drag(x, y, x + 25, y - 12);
  host.Drag(tx + 25, ty - 12, tx + 25 + 9, ty - 12 + 3);
  host.Escape();
  host.Type("52view.vbn\r\r");  // Gem datafil as view.vbn
  host.Press({0, platform::scan::kCtrlF11});
  host.Type("S");
  host.Type("x", 1'000'000'000);  // the wait at the run's end
  host.Type("25\r");              // Data 1: "Nye startdata = stopdata"
  host.Type("52menu.vbn\r\r");
  host.Escape();
  host.Type("j\r");
  RunToReturn([] { RunProgramAsLoaded(); });
  const std::string saved = ReadFile("view.vbn");
  ASSERT_FALSE(saved.empty());
  EXPECT_FALSE(host.PhasesSeen().empty());

  SetDefaults();
  UseDirectory(dir);
  const std::string out = dir + "/batch.vbn", in = dir + "/view.vbn";
  const std::vector<std::string_view> args{"--run", "--save", out, in};
  EXPECT_EQ(StartOutsideTheScreens(screens::ParseCommandLine(args)), 0);
  console::Attach(host);  // the batch run attached its own host
  plot::Attach(host);
  EXPECT_EQ(ReadFile("batch.vbn"), ReadFile("menu.vbn"));

  // The dragged values typed into Data 1 of the defaults make the same file.
  SetDefaults();
  UseDirectory(dir);
  params.tstop = 1.5_ext;
  NBodyParameters typed;
  ASSERT_TRUE(ParseDataFile(saved, typed));
  host.ClearKeys();
  host.Type("12\r" + TypedDigits(typed.x[2]) + "\r" + TypedDigits(typed.y[2]) + "\r\r");
  host.Type("22\r" + TypedDigits(typed.vx[2]) + "\r" + TypedDigits(typed.vy[2]) + "\r\r\r");
  RunToReturn([] { Data1Menu(); });
  EXPECT_EQ(FormatDataFile(params), saved);
}

}  // namespace
}  // namespace nbody::test
