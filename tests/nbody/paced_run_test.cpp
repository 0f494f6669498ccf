// A displayed run at a tempo is the free run: the same stop data, save and picture, bit for bit,
// with the tempo keys pressed or not; only the host's clock differs, and it goes at the tempo.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nbody/data_files.h"
#include "nbody/data_screens.h"
#include "nbody/simulation.h"
#include "platform/hosts/tempo_choice.h"
#include "platform/keys.h"
#include "screen_fixture.h"

namespace nbody {
namespace {

constexpr double kNanos = 1e9;

struct TempoKey {
  platform::KeyEvent key;
  int afterPolls;
};

struct Outcome {
  std::string save;                  // the data file after "Nye startdata = stopdata"
  std::vector<std::uint8_t> picture;  // the picture the run ends on
  double seconds = 0;                 // the host's clock at the end picture
};

class PacedRunTest : public test::ScreenTest {
 protected:
  // At the tempo given, or (none) as the host chooses it; `edit` changes the data after the load.
  Outcome Run(const char* file, std::optional<double> tempo, const std::vector<TempoKey>& keys,
              const std::function<void()>& edit = [] {}) {
    SetDefaults();
    params.filnavn = file;
    EXPECT_TRUE(LoadDataFile()) << file;
    edit();
    if (tempo) host.SetTempo(*tempo);
    for (const TempoKey& k : keys) host.Press(k.key, k.afterPolls);
    host.Type("x", 1'000'000'000);  // the key the end picture waits for
    Outcome out;
    host.SetPresentObserver([&] {
      if (host.LastStatus().phase == platform::RunPhase::Finished && out.picture.empty()) {
        out.picture = plot::Device().pixels;
        out.seconds = static_cast<double>(host.ClockNanos()) / kNanos;
      }
    });
    const std::uint64_t before = host.ClockNanos();
    RunToReturn([] { RunSimulation(); });
    out.seconds -= static_cast<double>(before) / kNanos;
    StopDataToStartData();
    out.save = FormatDataFile(params);
    host.SetPresentObserver(nullptr);
    return out;
  }
};

TEST_F(PacedRunTest, KeplerAtATempoIsTheFreeRunAndTakesItsTime) {
  const Outcome free = Run("kepler.vbn", platform::kFreeTempo, {});
  ASSERT_FALSE(free.picture.empty());
  EXPECT_EQ(free.seconds, 0.0);  // steps cost the scripted host nothing
  struct Case {
    double tempo;
    std::vector<TempoKey> keys;
    double seconds;  // tstop - tstart = 1 year, 200 steps of 0.005
  };
  const std::vector<Case> cases = {
      {0.1, {}, 10.0},
      {0.5, {}, 2.0},
      // PgUp at the 100th step's key test (t = 0.5): 5 s at 0.1, then 2.5 s at 0.2.
      {0.1, {{{0, platform::scan::kPgUp}, 99}}, 7.5},
      // Two steps down at t = 0.25 (keypad minus, then PgDn): 2.5 s, then 0.75 years at 0.02.
      {0.1, {{{'-', 74}, 49}, {{0, platform::scan::kPgDn}, 0}}, 2.5 + 37.5},
  };
  for (const Case& c : cases) {
    const Outcome paced = Run("kepler.vbn", c.tempo, c.keys);
    EXPECT_EQ(paced.save, free.save) << c.tempo;
    EXPECT_TRUE(paced.picture == free.picture) << c.tempo;
    EXPECT_NEAR(paced.seconds, c.seconds, 1e-6) << c.tempo;
  }
}

TEST_F(PacedRunTest, TempoKeysInThePauseAreTheHostsAndTheRunGoesOnAtTheNewTempo) {
  const Outcome free = Run("kepler.vbn", platform::kFreeTempo, {});
  // SPACE at the 40th step; PgUp in the pause stays in the pause; "a" goes on.
  const Outcome paced = Run("kepler.vbn", 0.1,
                            {{{' ', 0}, 39}, {{0, platform::scan::kPgUp}, 0}, {{'a', 0}, 0}});
  EXPECT_EQ(paced.save, free.save);
  EXPECT_TRUE(paced.picture == free.picture);
  EXPECT_DOUBLE_EQ(host.Tempo(), 0.2);
  // 40 steps (0.2 years) at 0.1; after the pause the run is anchored anew at its next step.
  EXPECT_NEAR(paced.seconds, 2.0 + (1.0 - 0.2 - 0.005) / 0.2, 1e-6);
}

// Without a tempo given: the shipped example at its guide's tempo, an edited one in half a
// minute; PgUp at the end picture is not the key that ends it, and the tempo it sets holds for
// that file's next run, not for another file's.
TEST_F(PacedRunTest, EachFileGoesAtItsOwnTempoAndAKeyAtTheEndPictureHoldsForItsFile) {
  host.SetTempoChoice(platform::TempoChoice());
  const Outcome free = Run("kepler.vbn", platform::kFreeTempo, {});
  host.SetTempoChoice(platform::TempoChoice());
  const Outcome example = Run("kepler.vbn", std::nullopt, {});
  EXPECT_DOUBLE_EQ(host.Tempo(), 0.05);
  EXPECT_NEAR(example.seconds, 1.0 / 0.05, 1e-6);
  EXPECT_EQ(example.save, free.save);

  // tstop 2: 400 steps of 0.005 in half a minute (2 / 30 to two digits).
  Run("kepler.vbn", std::nullopt, {}, [] { params.tstop = 2.0_ext; });
  EXPECT_DOUBLE_EQ(host.Tempo(), 0.067);

  // PgUp once the run is over, then the key the end picture waits for.
  host.Press({0, platform::scan::kPgUp}, 1'000'000'000);
  const Outcome keyed = Run("kepler.vbn", std::nullopt, {});
  EXPECT_EQ(host.KeysLeft(), 0u);  // "x" ended the end picture, not PgUp
  EXPECT_TRUE(keyed.picture == free.picture);
  EXPECT_DOUBLE_EQ(host.Tempo(), 0.1);
  const Outcome again = Run("kepler.vbn", std::nullopt, {});
  EXPECT_NEAR(again.seconds, 1.0 / 0.1, 1e-6);
  Run("sjm.vbn", std::nullopt, {});
  EXPECT_DOUBLE_EQ(host.Tempo(), 0.05);
}

}  // namespace
}  // namespace nbody
