// vombern's listing kept back until it can be seen: at every presentation and at the end of a
// run the text screen is the one of the same run writing every line at once, and the keys are
// taken at the same steps; over random bodies, number formats (long numbers that wrap, negative
// decimals), windows, pauses, breaks, faults and finished runs, with frames due at random.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/crt.h"
#include "nbody/parameters.h"
#include "nbody/simulation.h"
#include "screen_fixture.h"
#include "tests/common/listing_twin.h"

namespace nbody {
namespace {

class ListingDeferralTest : public test::ScreenTest {
 protected:
  void TearDown() override {
    console::DeferLines(true);
    host.SetFrameDueEvery(16);
  }
};

void ArrangeRandomRun(unsigned seed, platform::ScriptedHost& host) {
  std::mt19937 gen(seed);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  auto uniform = [&](long double lo, long double hi) {
    return lo + (hi - lo) * static_cast<long double>(gen()) / 4294967296.0L;
  };
  SetDefaults();
  NBodyParameters& p = params;
  p.fgraf = 0;
  p.N = 1 + pick(MaxN);
  const long double scale = pick(5) == 0 ? 1e25L : 1.0L;  // positions with long fixed texts
  for (int i = 1; i <= p.N; ++i) {
    p.x[i] = uniform(-2.0L, 2.0L) * scale;
    p.y[i] = uniform(-2.0L, 2.0L) * scale;
    p.vx[i] = uniform(-1.0L, 1.0L) * scale;
    p.vy[i] = uniform(-1.0L, 1.0L) * scale;
    p.m[i] = uniform(0.0L, 1.0L);
  }
  if (pick(8) == 0) p.m[1] = 1e37L;  // a pull beyond range: the run stops with its message
  p.talfelt = static_cast<std::int8_t>(pick(28));
  p.taldec = static_cast<std::int8_t>(pick(14) - 4);
  p.dt = uniform(0.001L, 0.02L);
  p.tstart = uniform(-1.0L, 1.0L);
  const int steps = 10 + pick(200);
  p.tstop = p.tstart + p.dt * steps;
  p.sinke = pick(10) == 0 ? 1 : 0;

  vomber::test::ArrangeRandomWindowAndKeys(host, seed, pick, steps, 60, " \r");
}

TEST_F(ListingDeferralTest, RandomRunsShowTheListingOfTheRunWritingEveryLine) {
  std::uint64_t presentations = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    presentations += vomber::test::CompareListings(
        host, "case " + std::to_string(seed), [&] { ArrangeRandomRun(seed, host); },
        [&] { RunToReturn(RunSimulation); });
    if (HasFailure()) return;
  }
  EXPECT_GT(presentations, 600u);
}

// The default run's first steps in the whole screen, through to the wait after the run.
TEST_F(ListingDeferralTest, DefaultBodiesFinishedAndBrokenOff) {
  for (const char* end : {"", "\r", " \x1b"}) {
    vomber::test::CompareListings(
        host, std::string("end \"") + end + "\"",
        [&] {
          SetDefaults();
          params.fgraf = 0;
          params.tstop = 0.2L;
          host.SetFrameDueRandomly(3, 9);
          host.Type(end, 120);
          host.Type("x", 1 << 30);
        },
        [&] { RunToReturn(RunSimulation); });
  }
}

}  // namespace
}  // namespace nbody
