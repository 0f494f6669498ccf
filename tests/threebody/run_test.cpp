// The whole default run: exactly 1 000 000 steps, the last ending just past t = 1000, a pause of
// sinke milliseconds after every step, then the wait for a key.
#include "screen_fixture.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"

namespace threebody::test {
namespace {

TEST_F(ScreenTest, DefaultRunTakesAMillionSteps) {
  ASSERT_TRUE(CheckGraphics());
  host.Type("x", 1 << 30);  // seen only by the wait at the end
  RunToReturn([] { RunSimulation(); });
  EXPECT_EQ(host.Polls(), 1000000u);  // one key test a step
  EXPECT_EQ(host.VirtualMillis(), 20000000u);
  EXPECT_NEAR(params.stopdata.t, 1000.0001L, 0.00005L);
  EXPECT_GT(params.stopdata.t, params.tstop);
  // The pair is still a pair a thousand time units on.
  const StopData& s = params.stopdata;
  EXPECT_NEAR(hypotl(s.x1 - s.x2, s.y1 - s.y2), 1.0L, 1e-3L);
}

}  // namespace
}  // namespace threebody::test
