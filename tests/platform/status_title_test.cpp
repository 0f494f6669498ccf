// The status title: its texts for each state of a run, and the pacing of its updates (a few a
// second while only the numbers move, a new state or a note at once, the note gone after a while).
#include "platform/hosts/status_title.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::RunPhase;
using platform::RunStatus;
using platform::StatusTitle;

// A millisecond in nanoseconds, the unit of the times given to Update and Note.
constexpr std::uint64_t kMs = 1'000'000;

TEST(RunTitle, NamesTheStateTheTimeTheTempoAndTheEnergyError) {
  struct Case {
    RunStatus status;
    double tempo;
    const char* title;
  };
  // The time has four decimals, so 12.345649 shows as 12.3456, but 3.0e12 turns to an exponent.
  // Tempo 0.0 reads "fri". The fourth field chooses between ΔE/E₀ and plain ΔE, and the fifth,
  // left out in the other cases, gives Δε/ε₀.
  const std::vector<Case> cases = {
      {{RunPhase::Running, 12.345649, 3.24e-9, true}, 0.0, "vombern – kører – t = 12.3456 – tempo fri – ΔE/E₀ = 3.2e-09"},
      {{RunPhase::Paused, 0.5, -1.5e-12, true}, 0.1, "vombern – pause – t = 0.5000 – tempo 0.1 år/s – ΔE/E₀ = -1.5e-12"},
      {{RunPhase::Finished, 100.0, 0.0, true}, 20.0, "vombern – færdig – tast en tast – t = 100.0000 – tempo 20 år/s – ΔE/E₀ = 0.0e+00"},
      {{RunPhase::Stopped, -2.25, 7.0e-3, false}, 0.0, "vombern – stoppet – t = -2.2500 – tempo fri – ΔE = 7.0e-03"},
      {{RunPhase::Running, 3.0e12, 1.0 / 0.0, true}, 0.0, "vombern – kører – t = 3.0000e+12 – tempo fri – ΔE/E₀ = inf"},
      {{RunPhase::Running, 1.0, 2.5e-6, true, true}, 0.1, "vombern – kører – t = 1.0000 – tempo 0.1 år/s – Δε/ε₀ = 2.5e-06"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::RunTitle("vombern", &c.status, c.tempo), c.title);
    EXPECT_EQ("vombern – " + platform::RunStatusText(c.status, c.tempo), c.title);
  }
  // With no run there is no status, and the title is the bare name.
  EXPECT_EQ(platform::RunTitle("vomber3", nullptr), "vomber3");
}

TEST(StatusTitle, ARefreshShowsANewTempoAtOnce) {
  StatusTitle title("vombern");
  RunStatus run;
  ASSERT_TRUE(title.Update(&run, 0, 1.0));
  EXPECT_EQ(title.Update(&run, 10 * kMs, 2.0), std::nullopt) << "too soon for new numbers";
  // Without this the new tempo would wait out the interval like any number, as the call at 10 ms
  // did.
  title.Refresh();
  EXPECT_EQ(title.Update(&run, 20 * kMs, 2.0), platform::RunTitle("vombern", &run, 2.0));
}

TEST(StatusTitle, NumbersMoveAFewTimesASecondAndANewStateShowsAtOnce) {
  StatusTitle title("vombern");
  RunStatus run{RunPhase::Running, 1.0, 0.0, true};
  EXPECT_EQ(title.Update(nullptr, 0), "vombern");
  // An empty result means that the title already shown can stay.
  EXPECT_EQ(title.Update(nullptr, 500 * kMs), std::nullopt) << "nothing changed";
  EXPECT_NE(title.Update(&run, 510 * kMs), std::nullopt) << "a run started";
  run.t = 2.0;
  EXPECT_EQ(title.Update(&run, 600 * kMs), std::nullopt) << "too soon for new numbers";
  run.t = 3.0;
  // The interval counts from the title last given out, at 510 ms, not from the refused call at 600
  // ms, and is over at exactly kMinInterval. The refused t = 2 is never shown.
  const auto later = title.Update(&run, 510 * kMs + StatusTitle::kMinInterval);
  ASSERT_TRUE(later);
  EXPECT_NE(later->find("t = 3.0000"), std::string::npos);
  run.phase = RunPhase::Paused;
  run.t = 3.5;
  // Only 10 ms after the last title, so it is the new phase that gets through, and it brings the
  // newest time, 3.5, with it.
  const auto paused = title.Update(&run, 520 * kMs + StatusTitle::kMinInterval);
  ASSERT_TRUE(paused) << "a pause shows at once";
  EXPECT_NE(paused->find("pause – t = 3.5000"), std::string::npos);
  EXPECT_EQ(title.Update(nullptr, 530 * kMs + StatusTitle::kMinInterval), "vombern") << "the run ended";
}

TEST(StatusTitle, ANoteShowsAtOnceForAWhile) {
  StatusTitle title("vomber3");
  const RunStatus run{RunPhase::Running, 1.0, 0.0, true};
  ASSERT_TRUE(title.Update(&run, 0));
  title.Note("gemt vb30001.png", 10 * kMs);
  EXPECT_EQ(title.Update(&run, 20 * kMs), "vomber3 – gemt vb30001.png");
  // The note's time runs from the 10 ms given to Note, not from the update at 20 ms that first
  // showed it. One nanosecond before its end the title is unchanged, so nothing is returned; at
  // the end the run's title comes back, though the run itself has not changed.
  EXPECT_EQ(title.Update(&run, 10 * kMs + StatusTitle::kNoteTime - 1), std::nullopt);
  EXPECT_EQ(title.Update(&run, 10 * kMs + StatusTitle::kNoteTime), platform::RunTitle("vomber3", &run));
  EXPECT_EQ(title.Shown(), platform::RunTitle("vomber3", &run));
}

}  // namespace
