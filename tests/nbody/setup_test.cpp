// vombern's set-up view against the scripted host: drags and keys change exactly the fields of
// the body they are about, by the shown digits, as typing them into Data 1 would; every control
// does its key; undo brings every value back bit for bit; bodies come and go within 1..21 as
// Data 2's count would have them.
#include "nbody/setup.h"

#include <cmath>
#include <string>
#include <vector>

#include "nbody/data_files.h"
#include "nbody/data_screens.h"
#include "setup_fixture.h"

namespace nbody::test {
namespace {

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

}  // namespace
}  // namespace nbody::test
