// What vombern's set-up view tests share: the start fields a view changed, where it shows a body,
// the texts it wrote in the picture, and the view or the whole program run with a script.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "nbody/setup.h"
#include "nbody/shell.h"
#include "plot/frame.h"
#include "plot/world.h"
#include "screens/setup_picture.h"
#include "data_dir_fixture.h"
#include "real6/extended.h"
#include "tests/common/setup_view_reading.h"

namespace nbody::test {

using real6::Real6;
using test_common::LabelAt;
using test_common::PlaceRow;
using test_common::ShownArrowYears;
using test_common::TypedDigits;

// Every start field of all 21 bodies that differs, as "x2", "vy5", "m21", and N and the Data 1
// page when they changed.
inline std::vector<std::string> Changed(const NBodyParameters& before) {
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
inline void DiscOf(int i, float& x, float& y) {
  const NBodyParameters& p = params;
  const Real6 ymax = p.ymin + (p.xmax - p.xmin) * p.fyx;
  plot::Ks() = plot::PlanKS(p.xmin, p.xmax, p.ymin, ymax, p.talfelt, p.taldec, 639, 479).ks;
  ASSERT_TRUE(plot::WorldPicturePlace(p.x[i], p.y[i], x, y)) << i;
}

// The numbers of a value line "label (a, b)  label (c, d)": the texts between "(" or "," after
// "= (" and the next "," or ")".
inline std::vector<std::string> Numbers(const std::string& line) {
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

}  // namespace nbody::test
