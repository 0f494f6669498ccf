// vomber3's listing kept back until it can be seen: at every presentation and at the end of a
// run the text screen is the one of the same run writing every line at once, and the keys are
// taken at the same steps; over random bodies, number formats (long numbers that wrap, negative
// decimals), windows, pauses, breaks, faults and finished runs, with frames due at random.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/crt.h"
#include "screen_fixture.h"
#include "tests/common/listing_twin.h"
#include "threebody/parameters.h"
#include "threebody/simulation.h"
#include "real6/extended.h"

namespace threebody::test {
namespace {

class ListingDeferralTest : public ScreenTest {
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
  ThreeBodyParameters& p = params;
  p.fgraf = 0;
  const real6::Extended scale = pick(5) == 0 ? 1e25_ext : 1.0_ext;  // positions with long fixed texts
  for (Real6* v : {&p.x1, &p.y1, &p.x2, &p.y2, &p.x3, &p.y3}) *v = uniform(-0.9_ext, 0.9_ext) * scale;
  for (Real6* v : {&p.vx1, &p.vy1, &p.vx2, &p.vy2, &p.vx3, &p.vy3})
    *v = uniform(-4.0_ext, 4.0_ext) * scale;
  p.m1 = uniform(0.1_ext, 2.0_ext);
  p.m2 = uniform(0.1_ext, 2.0_ext);
  p.m3 = uniform(0.0_ext, 1.0_ext);
  if (pick(8) == 0) p.vx3 = 1.6e38_ext;  // out of range a few steps on: the run stops
  p.talfelt = static_cast<std::int8_t>(pick(28));
  p.taldec = static_cast<std::int8_t>(pick(14) - 4);
  p.dt = uniform(0.0005_ext, 0.003_ext);
  p.tstart = uniform(-1.0_ext, 1.0_ext);
  const int steps = 10 + pick(400);
  p.tstop = p.tstart + p.dt * steps;
  p.sinke = pick(10) == 0 ? 1 : 0;

  vomber::test::ArrangeRandomWindowAndKeys(host, seed, pick, steps, 80, " \x1b");
}

TEST_F(ListingDeferralTest, RandomRunsShowTheListingOfTheRunWritingEveryLine) {
  std::uint64_t presentations = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    presentations += vomber::test::CompareListings(
        host, "case " + std::to_string(seed), [&] { ArrangeRandomRun(seed, host); },
        [&] { RunToReturn([] { RunSimulation(); }); });
    if (HasFailure()) return;
  }
  EXPECT_GT(presentations, 600u);
}

}  // namespace
}  // namespace threebody::test
