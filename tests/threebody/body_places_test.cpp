// The bodies' places that the window draws over the picture, in the plain frame and the turning
// one: once the run has drawn its last step each place lies where its body's marker crosses, in
// its colour and with its number; and asking for them at every presentation changes no pixel and
// no bit of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "plot/graph.h"
#include "screen_fixture.h"
#include "threebody/parameters.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"
#include "real6/extended.h"

namespace threebody::test {
namespace {

class BodyPlacesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(CheckGraphics());
    params.tstop = 0.05_ext;
  }
  // Runs to the end; the places asked at every presentation (when `ask`), the last ones checked
  // against the finished picture.
  void Run(bool ask) {
    asked = 0;
    last = {};
    host.SetPresentObserver([this, ask] {
      if (!ask || host.PlacesSource() == nullptr) return;
      ++asked;
      last = host.PlacesSource()();
    });
    host.Type("x", 1 << 30);
    RunToReturn([] { RunSimulation(); });
  }
  int asked = 0;
  platform::BodyPlaces last;
};

TEST_F(BodyPlacesTest, EachPlaceIsOnItsMarkerInBothFrames) {
  for (const int turning : {0, 1}) {
    SCOPED_TRACE(turning ? "turning frame" : "plain frame");
    SetUp();
    params.fksrel = static_cast<std::uint8_t>(turning);
    // The picture as the last presentation showed it, before the menu clears it.
    std::vector<std::uint8_t> shown;
    host.SetPresentObserver([&] {
      if (host.PlacesSource() == nullptr) return;
      last = host.PlacesSource()();
      shown = host.Graphics()->pixels;
    });
    host.Type("x", 1 << 30);
    RunToReturn([] { RunSimulation(); });
    ASSERT_EQ(last.count, 3);
    const std::uint8_t colours[3] = {params.col1, params.col2, params.col3};
    for (int i = 0; i < 3; ++i) {
      const platform::BodyPlace& p = last.at[static_cast<std::size_t>(i)];
      EXPECT_EQ(p.number, i + 1);
      EXPECT_EQ(p.colour, colours[i]);
      const int x = static_cast<int>(std::floor(p.x));
      const int y = static_cast<int>(std::floor(p.y));
      // A marker's lines cross there in XOR: its middle pixel may be dark, its arms are not.
      int lit = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) lit += shown[static_cast<std::size_t>(y + dy) * 640 + x + dx] == colours[i];
      EXPECT_GE(lit, 1) << "body " << i + 1;
    }
  }
}

TEST_F(BodyPlacesTest, AskingChangesNoPixelAndNoBitOfTheRun) {
  for (const int turning : {0, 1}) {
    SCOPED_TRACE(turning ? "turning frame" : "plain frame");
    std::vector<std::uint8_t> pictures[2];
    StopData stops[2];
    for (int ask = 0; ask < 2; ++ask) {
      SetUp();
      params.fksrel = static_cast<std::uint8_t>(turning);
      Run(ask == 1);
      pictures[ask] = plot::Device().pixels;
      stops[ask] = params.stopdata;
    }
    EXPECT_GT(asked, 10);
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(std::memcmp(&stops[0], &stops[1], sizeof stops[0]), 0);
  }
}

}  // namespace
}  // namespace threebody::test
