// The whole default run: exactly 1 000 000 steps, the last ending just past t = 1000, a pause of
// sinke milliseconds after every step, then the wait for a key.
#include "screen_fixture.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace threebody::test {
namespace {

TEST_F(ScreenTest, DefaultRunTakesAMillionSteps) {
  ASSERT_TRUE(CheckGraphics());
  host.Type("x", 1 << 30);  // seen only by the wait at the end
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.Polls(), 1000000u);  // one key test a step
  EXPECT_EQ(host.VirtualMillis(), 20000000u);
  EXPECT_NEAR_EXT(params.stopdata.t, 1000.0001_ext, 0.00005_ext);
  EXPECT_GT(params.stopdata.t, params.tstop);
  // The pair is still a pair a thousand time units on.
  const StopData& s = params.stopdata;
  EXPECT_NEAR_EXT(real6::Hypot(s.x1 - s.x2, s.y1 - s.y2), 1.0_ext, 1e-3_ext);
}

}  // namespace
}  // namespace threebody::test
