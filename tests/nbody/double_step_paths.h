// The step by one path from given parameters, the comparison of two steps bit for bit, and the
// double step's lanes as test parameters (skipped where this processor lacks them): shared by
// the tests of the double step.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "nbody/dynamics.h"

namespace nbody::testing_paths {

inline const char* Name(StepPath path) {
  switch (path) {
    case StepPath::DoubleBaseline:
      return "Baseline";
    case StepPath::DoubleAvx2:
      return "Avx2";
    case StepPath::DoubleAvx512:
      return "Avx512";
    default:
      return "Other";
  }
}

struct Outcome {
  NBodyParameters after;
  StepFault fault;
};

inline Outcome StepBy(StepPath path, const NBodyParameters& before) {
  params = before;
  UseStepPath(path);
  RungeKuttaStep();
  Outcome o{params, LastStepFault()};
  UseStepPath(StepPath::Automatic);
  return o;
}

inline ::testing::AssertionResult SameStep(const Outcome& want, const Outcome& got, int n) {
  if (want.fault != got.fault) return ::testing::AssertionFailure() << "the fault differs";
  if (!SameBits(want.after.t, got.after.t)) return ::testing::AssertionFailure() << "t differs";
  for (int k = 1; k <= 4 * n; ++k) {
    if (!SameBits(want.after.state[k], got.after.state[k]))
      return ::testing::AssertionFailure()
             << "state[" << k << "] " << want.after.state[k].AsDouble() << " vs "
             << got.after.state[k].AsDouble();
    if (!SameBits(want.after.deriv[k], got.after.deriv[k]))
      return ::testing::AssertionFailure() << "deriv[" << k << "] differs";
  }
  for (int i = 1; i <= n; ++i)
    if (!SameBits(want.after.ax[i], got.after.ax[i]) ||
        !SameBits(want.after.ay[i], got.after.ay[i]))
      return ::testing::AssertionFailure() << "acceleration of body " << i << " differs";
  return ::testing::AssertionSuccess();
}

// The double step's lanes, each test by each, named by its lanes; the path goes back to the
// usual choice after each test.
class DoubleLanes : public ::testing::TestWithParam<StepPath> {
 protected:
  void SetUp() override {
    if (!StepPathRuns(GetParam()))
      GTEST_SKIP() << "this processor does not run the " << Name(GetParam()) << " lanes";
  }
  void TearDown() override { UseStepPath(StepPath::Automatic); }
};

inline auto EveryDoubleLane() {
  return ::testing::Values(StepPath::DoubleBaseline, StepPath::DoubleAvx2, StepPath::DoubleAvx512);
}

inline std::string LaneName(const ::testing::TestParamInfo<StepPath>& info) {
  return Name(info.param);
}

}  // namespace nbody::testing_paths
