// A vomber3 run at a tempo is the free run, with the quiet steps the host grants and without:
// the same stop data, save and picture, bit for bit; the host's clock goes at the tempo.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "screen_fixture.h"
#include "threebody/data_files.h"
#include "threebody/data_screens.h"
#include "threebody/parameters.h"
#include "threebody/simulation.h"

namespace threebody {
namespace {

struct Outcome {
  std::string save;
  std::vector<std::uint8_t> picture;
  double seconds = 0;
};

class PacedRunTest : public test::ScreenTest {
 protected:
  // trekant.vb3 without its sinke, so that the host's quiet steps come into play, for 2 years.
  Outcome Run(double tempo, bool quietSteps, const std::vector<platform::KeyEvent>& keysAt100) {
    SetDefaults();
    params.filnavn = "trekant.vb3";
    EXPECT_TRUE(LoadDataFile());
    params.sinke = 0;
    params.tstop = 2.0;
    host.SetTempo(tempo);
    host.SetQuietSteps(quietSteps);
    host.SetFrameDueRandomly(7, 50);
    int after = 100;
    for (const platform::KeyEvent& key : keysAt100) {
      host.Press(key, after);
      after = 0;
    }
    host.Type("x", 1'000'000'000);
    Outcome out;
    host.SetPresentObserver([&] {
      if (host.LastStatus().phase == platform::RunPhase::Finished && out.picture.empty()) {
        out.picture = plot::Device().pixels;
        out.seconds = static_cast<double>(host.ClockNanos()) * 1e-9;
      }
    });
    const double before = static_cast<double>(host.ClockNanos()) * 1e-9;
    RunToReturn([] { RunSimulation(); });
    out.seconds -= before;
    StopDataToStartData();
    out.save = FormatDataFile(params);
    host.SetPresentObserver(nullptr);
    return out;
  }
};

TEST_F(PacedRunTest, TrekantAtATempoIsTheFreeRunWithOrWithoutQuietSteps) {
  const Outcome free = Run(platform::kFreeTempo, true, {});
  ASSERT_FALSE(free.picture.empty());
  struct Case {
    double tempo;
    bool quietSteps;
    std::vector<platform::KeyEvent> keys;
    double seconds;
  };
  const std::vector<Case> cases = {
      {0.5, true, {}, 4.0},
      {0.5, false, {}, 4.0},
      {1.0, true, {{0, platform::scan::kPgUp}}, -1},  // faster mid-run: under 2 s, over 1 s
  };
  for (const Case& c : cases) {
    const Outcome paced = Run(c.tempo, c.quietSteps, c.keys);
    EXPECT_EQ(paced.save, free.save) << c.tempo << " " << c.quietSteps;
    EXPECT_TRUE(paced.picture == free.picture) << c.tempo << " " << c.quietSteps;
    if (c.seconds > 0) {
      EXPECT_NEAR(paced.seconds, c.seconds, 1e-6) << c.tempo;
    } else {
      EXPECT_LT(paced.seconds, 2.0);
      EXPECT_GT(paced.seconds, 1.0);
      EXPECT_DOUBLE_EQ(host.Tempo(), 2.0);
    }
  }
}

}  // namespace
}  // namespace threebody
