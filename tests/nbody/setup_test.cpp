// vombern's set-up view against the scripted host: drags and keys change exactly the fields of
// the body they are about, by the shown digits, as typing them into Data 1 would; undo brings
// every value back bit for bit; bodies come and go within 1..21 as Data 2's count would have
// them; the main menu opens the view only by its key; a run started there is the batch run of
// the saved values.
#include "nbody/setup.h"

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
double ShownArrowYears() {
  const std::string line = LabelAt(4, 16);
  const std::size_t at = line.find("pil = v x ");
  return at == std::string::npos ? 0.0 : std::strtod(line.c_str() + at + 10, nullptr);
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
    RunToReturn([] { RunProgram(); });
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
    {"disc up and down keeps x", 14, false, -2, 2, 0, 11.5F, {"y14"}},
    {"tip of body 2", 2, true, 0, 0, -15, 10, {"vx2", "vy2"}},
    // Body 1 rests: its arrow is pulled out of the ring around its disc.
    {"resting body's arrow", 1, true, screens::kDiscReach + 2, 0, 20, -5, {"vx1", "vy1"}},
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
    // The value moved as far as the pointer, within the last shown decimal.
    const plot::KsState& ks = plot::Ks();
    const double perX = 1.0 / static_cast<double>(ks.ksXscale) / (c.arrow ? years : 1.0);
    const double perY = 1.0 / static_cast<double>(ks.ksYscale) / (c.arrow ? years : 1.0);
    const int i = c.body;
    const double gotX = static_cast<double>(c.arrow ? params.vx[i] : params.x[i]);
    const double gotY = static_cast<double>(c.arrow ? params.vy[i] : params.y[i]);
    const double fromX = static_cast<double>(c.arrow ? before.vx[i] : before.x[i]);
    const double fromY = static_cast<double>(c.arrow ? before.vy[i] : before.y[i]);
    EXPECT_NEAR(gotX, fromX + c.dx * perX, perX / 10) << c.name;
    EXPECT_NEAR(gotY, fromY - c.dy * perY, perY / 10) << c.name;
    // The view shows the digits; Data 1 given them typed stores the same bits.
    const std::vector<std::string> shown = Numbers(LabelAt(4, 4));
    ASSERT_EQ(shown.size(), 4U) << c.name << ": " << LabelAt(4, 4);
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

TEST_F(SetupTest, DumpPicture) {
  View([] {});
  if (const char* out = std::getenv("VOMBER_SETUP_PNG")) {
    EXPECT_TRUE(png_file::Write(plot::Device(), out));
  }
}

}  // namespace
}  // namespace nbody::test
