// The bodies' places that the window draws over the picture: at every presentation each listed
// place lies on the pixel the run lit for it, in its colour and with its number; bodies outside
// the frame are left out; a listing has none; and asking for them changes no pixel and no bit of
// the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "nbody/parameters.h"
#include "nbody/simulation.h"
#include "plot/graph.h"
#include "screen_fixture.h"
#include "real6/extended.h"

namespace nbody {
namespace {

class BodyPlacesTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    test::ScreenTest::SetUp();
    params.N = 5;
    params.tstop = 0.2_ext;
    params.sinke = 1;  // every step presents
    params.fmrk = 0;   // one pixel a body and step: the place must be on it
  }
  // Asks for the places at every presentation while `ask`, checking them against the picture.
  void Watch(bool ask) {
    host.SetPresentObserver([this, ask] {
      if (!ask || host.PlacesSource() == nullptr) return;
      const platform::BodyPlaces places = host.PlacesSource()();
      ++asked;
      seen = std::max(seen, places.count);
      const platform::Framebuffer& fb = *host.Graphics();
      for (int i = 0; i < places.count; ++i) {
        const platform::BodyPlace& p = places.at[static_cast<std::size_t>(i)];
        const int x = static_cast<int>(std::floor(p.x));
        const int y = static_cast<int>(std::floor(p.y));
        ASSERT_TRUE(x >= places.left && x <= places.right && y >= places.top && y <= places.bottom);
        EXPECT_EQ(p.colour, BodyColour(p.number));
        EXPECT_EQ(fb.At(x, y), p.colour) << "body " << int{p.number} << " at (" << p.x << "," << p.y << ")";
      }
    });
  }
  int asked = 0;
  int seen = 0;
};

TEST_F(BodyPlacesTest, EachPlaceIsOnThePixelTheRunLitForIt) {
  Watch(true);
  host.Type("x", 1'000'000'000);
  RunToReturn(RunSimulation);
  EXPECT_GT(asked, 10) << "every step presents";
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(host.PlacesSource(), nullptr) << "none at the menu";
}

TEST_F(BodyPlacesTest, BodiesOutsideTheFrameAndListingsHaveNone) {
  struct Case {
    const char* what;
    int graphics;
    real6::Extended xmin, xmax;
    int expected;
  };
  // A frame from x = 1000 to 2000 holds none of the default bodies.
  for (const Case& c : {Case{"picture", 1, -20.0_ext, 20.0_ext, 5}, Case{"far frame", 1, 1000.0_ext, 2000.0_ext, 0},
                        Case{"listing", 0, -20.0_ext, 20.0_ext, 0}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    params.fgraf = static_cast<std::uint8_t>(c.graphics);
    params.xmin = c.xmin;
    params.xmax = c.xmax;
    int most = -1;
    host.SetPresentObserver([&] {
      if (host.PlacesSource()) most = std::max(most, host.PlacesSource()().count);
    });
    host.Type("x", 1'000'000'000);
    RunToReturn(RunSimulation);
    EXPECT_EQ(most, c.expected);
  }
}

TEST_F(BodyPlacesTest, AskingChangesNoPixelAndNoBitOfTheRun) {
  std::vector<std::uint8_t> pictures[2];
  StateArray states[2];
  for (int ask = 0; ask < 2; ++ask) {
    SetUp();
    Watch(ask == 1);
    host.Type("x", 1'000'000'000);
    RunToReturn(RunSimulation);
    pictures[ask] = plot::Device().pixels;
    states[ask] = params.state;
  }
  EXPECT_GT(asked, 0);
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_EQ(std::memcmp(&states[0], &states[1], sizeof states[0]), 0);
}

}  // namespace
}  // namespace nbody
