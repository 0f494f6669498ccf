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
#include "real6/extended.h"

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
  auto uniform = [&](real6::Extended lo, real6::Extended hi) {
    return lo + (hi - lo) * static_cast<real6::Extended>(gen()) / 4294967296.0_ext;
  };
  SetDefaults();
  NBodyParameters& p = params;
  p.fgraf = 0;
  p.N = 1 + pick(MaxN);
  const real6::Extended scale = pick(5) == 0 ? 1e25_ext : 1.0_ext;  // positions with long fixed texts
  for (int i = 1; i <= p.N; ++i) {
    p.x[i] = uniform(-2.0_ext, 2.0_ext) * scale;
    p.y[i] = uniform(-2.0_ext, 2.0_ext) * scale;
    p.vx[i] = uniform(-1.0_ext, 1.0_ext) * scale;
    p.vy[i] = uniform(-1.0_ext, 1.0_ext) * scale;
    p.m[i] = uniform(0.0_ext, 1.0_ext);
  }
  if (pick(8) == 0) p.m[1] = 1e37_ext;  // a pull beyond range: the run stops with its message
  p.talfelt = static_cast<std::int8_t>(pick(28));
  p.taldec = static_cast<std::int8_t>(pick(14) - 4);
  p.dt = uniform(0.001_ext, 0.02_ext);
  p.tstart = uniform(-1.0_ext, 1.0_ext);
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
          params.tstop = 0.2_ext;
          host.SetFrameDueRandomly(3, 9);
          host.Type(end, 120);
          host.Type("x", 1 << 30);
        },
        [&] { RunToReturn(RunSimulation); });
  }
}

}  // namespace
}  // namespace nbody
