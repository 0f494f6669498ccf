// The double step where its decisions are closest: inputs whose double value lies a few u M
// beside a half of the store's last place while its real error is near the largest its bound
// allows, so that half the bound would decide on the wrong side; the softening test at and
// just beside the summed minimum distances; a value rounding to 2^127; a value of the extended
// evaluation whose rounding depends on its operand order; a partial sum that its double-double
// evaluation must leave to the extended one. Every case bit for bit against the literal step, in
// every instruction set this processor runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nbody/double_step.h"
#include "nbody/dynamics.h"
#include "real6/extended.h"
#include "tests/nbody/double_step_paths.h"

namespace nbody {
namespace {

using testing_paths::Outcome;
using testing_paths::SameStep;
using testing_paths::StepBy;

struct Body {
  double x, y, vx, vy, m, rmin;
};

struct Case {
  const char* what;
  double G, dt;
  std::vector<Body> bodies;
  bool nearTie;  // the double step must leave a value to the extended evaluation
  StepFault fault;
};

// So short a step moves no body of these cases: every stage evaluates the start positions
// again, and the accelerations the step leaves are those of the first stage.
constexpr double kStill = 0x1p-40;

// Bodies k = 1..9 at (k, 2k), each pair of neighbours a distance r = the stored sqrt 5 apart;
// odd and even bodies take the two minimum distances.
std::vector<Body> Diagonal(double rminOdd, double rminEven) {
  std::vector<Body> b;
  for (int k = 1; k <= 9; ++k)
    b.push_back({1.0 * k, 2.0 * k, 0.0, 0.0, 0x1p-10, k % 2 ? rminOdd : rminEven});
  return b;
}

std::vector<Case> Cases() {
  const double r = Real6(real6::Sqrt(5.0_ext)).AsDouble();
  return {
      // The squared distance's double lies 2.9 u M above a half (M is the square), the exact
      // value 3.1 u M below the double: the lower end of a bound of 3 u M would round onto the
      // half and keep the double's rounding.
      {"squared distance",
       1.0,
       kStill,
       {{0x1.0c977a4098p+0, 0x1.0e12f2b268p-1, 0, 0, 0x1p-10, 0},
        {-0x1.4161896906p-21, -0x1.6f1298929ap-21, 0, 0, 0x1p-10, 0}},
       true,
       StepFault::None},
      // Body 1's second partial sum, a small first term and then one whose roundings all went
      // up: the double 3.4 u M above a half, the exact value 3.5 u M below the double; the
      // lower end of a bound of 4 u M would round onto the half.
      {"partial sum",
       0x1.175e81ac06p+0,
       kStill,
       {{-0x1.8d0b06456p-21, 0x1.05dde4cddap-2, 0, 0, 0, 0},
        {0x1.06ceb443e8p+0, -0x1.d7f41df798p-1, 0, 0, 0x1.9cfe2a0132p-16, 0},
        {0x1.12fe987a2p+0, 0x1.e96b8ae8e2p-1, 0, 0, 0x1.0fc14878dap+0, 0}},
       true,
       StepFault::None},
      // Body 1's new vx: a close pull at the first two stages and faint ones after, so that
      // K1 + 2 K2 and the two sums after it round at one size: the double 2.8 u M beyond a
      // half, the exact value 2.9 u M back; the end of a bound of 3.5 u M would round onto it.
      {"Runge-Kutta sum",
       0x1.14c5baa232p+0,
       0x1.099fb67124p+1,
       {{0x1.0c2697ad96p+0, 0, -0x1.eea2673334p-15, 0x1.cb15ff582cp+4, 0, 0},
        {0, 0, 0, 0, 0x1.0a5053245ap+0, 0}},
       true,
       StepFault::None},
      // Body 1's new vy: it passes body 2 closely at the last stage only, so that |K4| dt/6 is
      // 700 times the rest of M; a bound without it would decide (the error is 0.47 u M).
      {"Runge-Kutta sum led by K4",
       0x1.0165b08adep+0,
       0x1.089bff95a2p+1,
       {{0x1.08de2a6b3ap+0, 0x1.1da5909bacp-5, -0x1.005d9bcacep-1, 0, 0, 0},
        {0, 0, 0, 0, 0x1.6568f06db6p-10, 0}},
       true,
       StepFault::None},
      // Body 1's x at the first stage: K h rounds up by 0.94 u M (M about 2, u M the unit of the
      // sum's place) to just above 2, and x + K h up by 0.45 u M more, so that the double lies
      // 1 u M above a half and the exact value 1.39 u M below the double; the lower end of any
      // bound under 1.5 u M rounds onto the half. Body 2 beside that point pulls it at the
      // second stage, so the stored x shows in the step.
      {"stage value that a stage constant of 1.49 decides wrongly",
       1.0,
       0x1.782989ea7ap+0,
       {{-0x1.0577333334p-40, 0, 0x1.5c7204195p+1, 0, 0, 0}, {2, 0x1p-4, 0, 0, 0x1p-6, 0}},
       true,
       StepFault::None},
      // A partial sum within 2^-64 of a half: (G m) (x2 - x1) and G (m (x2 - x1)) round to
      // different sides of it, and the extended evaluation must take the equations' order.
      {"extended sum in the equations' order",
       0x1.283fa4387ep+0,
       kStill,
       {{1, 1, 0, 0, 0, 0}, {0x1.999999999ap+0, 0x1.ccccccccccp+0, 0, 0, 0x1.4fc68301c8p-1, 0}},
       true,
       StepFault::None},
      // Body 1's first partial sum, whose extended evaluation lands exactly on a half (and
      // rounds away from zero) while its exact value lies 1.89 2^-64 M below it: the
      // double-double evaluation must leave it to the extended one, as a bound under 1.89
      // 2^-64 M would not.
      {"partial sum that the extended evaluation puts on a half",
       0x1.0f9603dbeep+0,
       kStill,
       {{0, 0, 0, 0, 0, 0}, {0x1.5d12df598ep+0, 0x1.1ba689f7aep-1, 0, 0, 0x1.4a18af1cdcp-1, 0}},
       true,
       StepFault::None},
      // Body 1's new vx within 2^-64 of a half, its later K's some 2^-26 of K1, so that the
      // extended sums round: (K1 + K4) + (K2 + K3) 2 lands on the other side, and the extended
      // evaluation must take the equations' order.
      {"extended Runge-Kutta sum in the equations' order",
       0x1.0a98846f4p+0,
       0x1.02009a53ecp+1,
       {{0x1.00772e3c78p+0, 0, -0x1.891acfaf6p-15, 0x1.775ab47956p+8, 0, 0},
        {0, 0, 0, 0, 0x1.04323960d2p+0, 0}},
       true,
       StepFault::None},
      // Neighbours exactly the summed minimum distances apart, such a pair in each lane of a
      // vector in turn: the plain law.
      {"distance equal to the summed minimum distances",
       1.0,
       kStill,
       Diagonal(r / 2, r / 2),
       false,
       StepFault::None},
      // Neighbours' minimum distances summing to r + 2^-59, which no double holds: softened.
      {"summed minimum distances just above the distance",
       1.0,
       kStill,
       Diagonal(r - 0x1p-20, 0x1p-20 + 0x1p-59),
       false,
       StepFault::None},
      // The first stage's x is 2^127 - 2^85 in double, far enough from a half for its bound to
      // decide, and rounds to 2^127: beyond the range.
      {"stage value rounding to 2^127",
       1.0,
       0x1p-10,
       {{0x1.fffffffffep+126, 1, 0x1.8p+97, 0, 1, 0}},
       false,
       StepFault::Overflow},
  };
}

// A system no larger than a block works its pairs out in whole rows, a larger one each pair
// once with the other half of the table filled from it: each case also runs among massless
// bodies far away, which pull nobody (a massless puller adds nothing to a sum), in a system
// larger than the widest block.
constexpr int kBeyondABlock = 9;

void SetUpCase(const Case& c, int atLeast = 0) {
  std::vector<Body> bodies = c.bodies;
  for (double k = 0; static_cast<int>(bodies.size()) < atLeast; ++k)
    bodies.push_back({0x1p20 + 0x1p10 * k, -0x1p20, 0, 0, 0, 0});
  SetDefaults();
  params.G = c.G;
  params.dt = c.dt;
  params.dt2 = params.dt / 2.0_ext;
  params.dt6 = params.dt / 6.0_ext;
  params.t = 0.0_ext;
  params.N = static_cast<std::uint8_t>(bodies.size());
  for (int i = 1; i <= params.N; ++i) {
    const Body& b = bodies[i - 1];
    params.state[StateX(i)] = b.x;
    params.state[StateY(i)] = b.y;
    params.state[StateVx(i)] = b.vx;
    params.state[StateVy(i)] = b.vy;
    params.m[i] = b.m;
    params.rmin[i] = b.rmin;
  }
}

using DoubleStepNearTies = testing_paths::DoubleLanes;

TEST_P(DoubleStepNearTies, GiveTheLiteralBits) {
  for (const Case& c : Cases()) {
    for (int atLeast : {0, kBeyondABlock}) {
      SetUpCase(c, atLeast);
      const std::string what = std::string(c.what) + (atLeast ? ", among far bodies" : "");
      const NBodyParameters start = params;
      const int n = params.N;
      const Outcome literal = StepBy(StepPath::Literal, start);
      EXPECT_EQ(literal.fault, c.fault) << what;
      const DoubleStepCounts before = DoubleStepCountsSoFar();
      const Outcome fast = StepBy(GetParam(), start);
      const DoubleStepCounts after = DoubleStepCountsSoFar();
      EXPECT_TRUE(SameStep(literal, fast, n)) << what;
      if (c.nearTie) {
        EXPECT_EQ(after.steps, before.steps + 1) << what;
        EXPECT_GT(after.recomputed, before.recomputed) << what << ": the double decided it";
      }
    }
  }
}

// A partial sum 3.4 u M from a half is decided by its double-double evaluation, one whose
// extended evaluation lies on a half by the extended evaluation.
TEST_P(DoubleStepNearTies, TheDoubleDoubleSumDecidesOnlyBeyondItsBound) {
  if (!VOMBER_SOFT_EXTENDED) GTEST_SKIP() << "the x87 decides such sums itself, faster";
  const struct {
    const char* what;
    bool doubleDouble;  // decided there, else by the extended evaluation
  } kWho[] = {{"partial sum", true},
               {"partial sum that the extended evaluation puts on a half", false}};
  for (const auto& who : kWho) {
    for (const Case& c : Cases()) {
      if (std::string(c.what) != who.what) continue;
      SetUpCase(c);
      const DoubleStepCounts before = DoubleStepCountsSoFar();
      StepBy(GetParam(), params);
      const DoubleStepCounts after = DoubleStepCountsSoFar();
      const long long dd = after.doubleDouble - before.doubleDouble;
      const long long extended = after.recomputed - before.recomputed - dd;
      if (who.doubleDouble) {
        EXPECT_GT(dd, 0) << c.what;
      } else {
        EXPECT_GT(extended, 0) << c.what;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lanes, DoubleStepNearTies, testing_paths::EveryDoubleLane(),
                         testing_paths::LaneName);

}  // namespace
}  // namespace nbody
