// The tempo of displayed runs: its texts, its 1-2-5 steps and keys, the pacer's waits on a fake
// clock.
#include "platform/hosts/tempo.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace platform {
namespace {

// Tempo texts, 1-2-5 steps and key directions are tested as plain functions, RunPacer as the part
// that turns model time and clock readings into waits, and RunTempo as the part that joins both
// with a run's status. A tempo is in years a second with 0 for free; clock readings and waits are
// in nanoseconds. The tests pass in the clock readings themselves, so nothing sleeps. The pacer
// keeps an anchor, a model time paired with a clock reading, from call to call, so the order of
// calls matters.
constexpr std::uint64_t kSecond = 1'000'000'000;

TEST(Tempo, ReadsFreeAndYearsASecondWithEitherDecimalSign) {
  struct Case {
    const char* text;
    std::optional<double> tempo;
  };
  // An empty optional means the text is refused. Free is reached only by its word: "0" is refused
  // although free is stored as 0.0. The limits 0.001 and 10000 are themselves accepted.
  const Case cases[] = {{"fri", 0.0},   {"FRI", 0.0},  {"0.1", 0.1},    {"0,1", 0.1},
                        {"20", 20.0},   {"0.001", 0.001}, {"10000", 10000.0}, {"2.5", 2.5},
                        {"0", {}},      {"-1", {}},    {"0.0001", {}},  {"20000", {}},
                        {"", {}},       {"1e2", {}},   {"nan", {}},     {"inf", {}},
                        {"1.5x", {}},   {" 1", {}},    {"free", {}},    {"0.1.2", {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTempo(c.text), c.tempo) << c.text;
  }
}

TEST(Tempo, TextsReadBackAsTheSameTempo) {
  struct Case {
    double tempo;
    const char* value;
    const char* status;
  };
  const Case cases[] = {{0.0, "fri", "tempo fri"},
                        {0.1, "0.1", "tempo 0.1 \u00e5r/s"},
                        {20.0, "20", "tempo 20 \u00e5r/s"},
                        {0.0025, "0.0025", "tempo 0.0025 \u00e5r/s"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TempoValueText(c.tempo), c.value);
    EXPECT_EQ(TempoStatusText(c.tempo), c.status);
    EXPECT_EQ(ParseTempo(TempoValueText(c.tempo)), c.tempo);
  }
}

TEST(Tempo, StepsGoOneTwoFive) {
  struct Case {
    double from;
    double freeSpeed;
    double faster;
    double slower;
  };
  // A tempo between steps goes to its neighbours, 0.3 to 0.5 or 0.2. Slower stops at 0.001, while
  // faster than 10000 becomes free. Measured paces beyond the range are clamped: 1e9 gives 10000,
  // 1e-7 gives 0.001.
  const Case cases[] = {
      {1.0, 0, 2.0, 0.5},        {2.0, 0, 5.0, 1.0},         {5.0, 0, 10.0, 2.0},
      {0.1, 0, 0.2, 0.05},       {0.3, 0, 0.5, 0.2},         {0.001, 0, 0.002, 0.001},
      {10000, 0, 0.0, 5000},     {5000, 0, 10000, 2000},
      // From free: faster stays free; slower goes below the pace the run went at, or to 1.
      {0.0, 0, 0.0, 1.0},        {0.0, 37.0, 0.0, 20.0},     {0.0, 1e9, 0.0, 10000},
      {0.0, 1e-7, 0.0, 0.001},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(FasterTempo(c.from), c.faster) << c.from;
    EXPECT_DOUBLE_EQ(SlowerTempo(c.from, c.freeSpeed), c.slower) << c.from << " " << c.freeSpeed;
  }
}

TEST(Tempo, OnlyPageKeysAndTheKeypadsSignsAreTempoKeys) {
  struct Case {
    KeyEvent key;
    int direction;
  };
  // The scan code tells the keypad's signs from the same characters typed elsewhere. 73 and 81 are
  // PgUp's and PgDn's PC scan codes put in the character field, where they are just letters.
  const Case cases[] = {{{0, scan::kPgUp}, 1},  {{0, scan::kPgDn}, -1}, {{'+', 78}, 1},
                        {{'-', 74}, -1},        {{'+', 0}, 0},          {{'-', 0}, 0},
                        {{0, scan::kUp}, 0},    {{0, scan::kF12}, 0},   {{' ', 0}, 0},
                        {{73, 0}, 0},           {{81, 0}, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TempoKeyDirection(c.key), c.direction) << int(c.key.ch) << "/" << int(c.key.scan);
  }
}

TEST(RunPacer, HoldsARunToItsTempoOnTheWallClock) {
  RunPacer pacer(0.5);  // half a year a second
  const std::uint64_t start = 7 * kSecond;
  EXPECT_EQ(pacer.WaitFor(1.0, start), 0u);  // the anchor
  struct Case {
    double t;
    std::uint64_t now;
    std::uint64_t wait;
  };
  // The wait is (t - 1.0) / 0.5 seconds less the time since start. The last case proves the anchor
  // stayed: had the 50 ms delay moved it, t = 2.0 would still have 50 ms to wait.
  const Case cases[] = {
      {1.25, start, kSecond / 2},                     // a quarter year ahead: half a second
      {1.25, start + kSecond / 4, kSecond / 4},       // half of that waited
      {1.25, start + kSecond / 2, 0},                 // due
      {1.5, start + kSecond / 2 + 1000, kSecond / 2 - 1000},
      {1.5, start + kSecond + 50'000'000, 0},         // a little behind: no wait, no new anchor
      {2.0, start + 2 * kSecond, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pacer.WaitFor(c.t, c.now), c.wait) << c.t << " " << c.now;
}

TEST(RunPacer, ARunFarBehindIsAnchoredAgainAndNeverRaces) {
  RunPacer pacer(1.0);
  pacer.WaitFor(0.0, kSecond);
  // Ten seconds later (a pause) the run is at 1: no burst, the pace goes on from here.
  EXPECT_EQ(pacer.WaitFor(1.0, 11 * kSecond), 0u);
  // Counted from the new anchor (1.0, 11 s); from the old one this would be long overdue and give
  // 0.
  EXPECT_EQ(pacer.WaitFor(1.5, 11 * kSecond), kSecond / 2);
}

TEST(RunPacer, FreeNeverWaitsAndANewTempoAnchorsAgain) {
  RunPacer pacer;
  EXPECT_EQ(pacer.WaitFor(0.0, kSecond), 0u);
  EXPECT_EQ(pacer.WaitFor(1000.0, kSecond), 0u);
  pacer.SetTempo(2.0);
  EXPECT_EQ(pacer.WaitFor(1000.0, kSecond), 0u);
  EXPECT_EQ(pacer.WaitFor(1001.0, kSecond), kSecond / 2);
  pacer.SetTempo(1.0);
  // Without a new anchor this would be a full second, one year past 1000 at the new tempo.
  EXPECT_EQ(pacer.WaitFor(1001.0, kSecond), 0u);
  EXPECT_EQ(pacer.WaitFor(1002.0, kSecond), kSecond);
}

TEST(RunPacer, ANegativeTimeStepIsPacedToo) {
  RunPacer pacer(1.0);
  pacer.WaitFor(0.0, kSecond);
  // The distance counts without its sign; a signed one would be due before the anchor and give 0.
  EXPECT_EQ(pacer.WaitFor(-0.5, kSecond), kSecond / 2);
}

TEST(RunTempo, KeysStepTheTempoAndSlowerFromFreeGoesBelowTheMeasuredPace) {
  RunTempo tempo;
  RunStatus running;
  running.phase = RunPhase::Running;
  for (int k = 0; k <= 4; ++k) {
    running.t = 30.0 * k;  // 30 years a quarter second: 120 a second
    tempo.Seen(running, static_cast<std::uint64_t>(k) * kSecond / 4 + kSecond);
  }
  EXPECT_FALSE(tempo.ChangedByKey());
  const std::uint64_t now = 3 * kSecond;
  EXPECT_FALSE(tempo.TakeKey({'+', 0}, running, now));
  // The idle second since the last sample must not dilute the pace: 120 years over two seconds
  // would be 60 and step to 50.
  EXPECT_TRUE(tempo.TakeKey({0, scan::kPgDn}, running, now));
  EXPECT_DOUBLE_EQ(tempo.Tempo(), 100.0);
  EXPECT_TRUE(tempo.TakeKey({'-', 74}, running, now));
  EXPECT_DOUBLE_EQ(tempo.Tempo(), 50.0);
  // Paced from the change on: 5 years on at 50 a second is a tenth of a second.
  running.t += 5.0;
  // The key press itself set the anchor at t = 120; if this first wait did so, it would return 0.
  EXPECT_EQ(tempo.WaitFor(running, now), kSecond / 10);
  EXPECT_TRUE(tempo.TakeKey({0, scan::kPgUp}, running, now));
  EXPECT_DOUBLE_EQ(tempo.Tempo(), 100.0);
  EXPECT_TRUE(tempo.ChangedByKey());
}

TEST(RunTempo, ARunIsPacedFromItsStart) {
  RunTempo tempo(2.0);
  RunStatus status;
  status.t = 10.0;
  tempo.RunBegins(&status, kSecond);
  status.t = 11.0;
  // RunBegins set the anchor, so the first wait is already (11 - 10) / 2 seconds.
  EXPECT_EQ(tempo.WaitFor(status, kSecond), kSecond / 2);
}

TEST(RunTempo, APauseAnchorsTheRunAgain) {
  RunTempo tempo(1.0);
  RunStatus status;
  status.phase = RunPhase::Running;
  status.t = 0.0;
  tempo.RunBegins(&status, kSecond);
  status.t = 0.01;
  EXPECT_EQ(tempo.WaitFor(status, kSecond), kSecond / 100);
  status.phase = RunPhase::Paused;
  tempo.Seen(status, kSecond + kSecond / 1000);
  status.phase = RunPhase::Running;
  status.t = 0.02;
  // By the old anchor 10 ms would remain, so the 0 comes from the pause seen, not from lagging
  // behind.
  EXPECT_EQ(tempo.WaitFor(status, kSecond + kSecond / 100), 0u);  // anchored here
  status.t = 0.03;
  // 0.03 - 0.02 is not exactly 0.01 in binary, hence the 10 ns of tolerance.
  EXPECT_NEAR(static_cast<double>(tempo.WaitFor(status, kSecond + kSecond / 100)), kSecond / 100, 10);
}

}  // namespace
}  // namespace platform
