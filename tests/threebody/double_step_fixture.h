// Steps by the double and the extended evaluation from the same state, every value a step writes
// compared bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "threebody/double_step.h"
#include "threebody/dynamics.h"
#include "threebody/parameters.h"

namespace threebody::test {

// Everything a step writes.
struct Written {
  StopData stop;
  Real6 a[6], d[6], dv[6], old[6];

  static Written Of(const ThreeBodyParameters& p) {
    return {p.stopdata,
            {p.ax1, p.ay1, p.ax2, p.ay2, p.ax3, p.ay3},
            {p.dx1, p.dy1, p.dx2, p.dy2, p.dx3, p.dy3},
            {p.dvx1, p.dvy1, p.dvx2, p.dvy2, p.dvx3, p.dvy3},
            {p.xold1, p.yold1, p.xold2, p.yold2, p.xold3, p.yold3}};
  }
  bool operator==(const Written& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// The lanes of every instruction set (one the processor lacks runs as the widest it has), and
// the extended evaluation alone taken back to "auto" when a test is done with them.
inline constexpr const char* kLanes[] = {"baseline", "avx2", "avx512"};
struct InLanes {
  explicit InLanes(const char* name) { EXPECT_TRUE(TakeLanesNamed(name)) << name; }
  ~InLanes() { TakeLanesNamed("auto"); }
};

inline void StartRun() {
  ThreeBodyParameters& p = params;
  SetRunConstants();
  p.stopdata = {p.tstart, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3,
                p.vx1, p.vy1, p.vx2, p.vy2, p.vx3, p.vy3};
}

struct Compared {
  int steps = 0;  // taken by the extended evaluation, up to a fault
  int done = 0;   // of those, by the double evaluation
};

// Steps by both evaluations from the same state; the extended result goes on.
inline Compared CompareSteps(int steps) {
  Compared c;
  for (int n = 1; n <= steps; ++n) {
    ++c.steps;
    const StopData before = params.stopdata;
    ExtendedAdvanceStep();
    const Written extended = Written::Of(params);
    const bool fault = LastStepFault() != StepFault::None;
    params.stopdata = before;
    if (DoubleAdvanceStep()) {
      ++c.done;
      EXPECT_FALSE(fault) << "step " << n;
      if (!(Written::Of(params) == extended)) {
        ADD_FAILURE() << "step " << n << " differs";
        return c;
      }
    } else {
      EXPECT_TRUE(SameBits(params.stopdata.x1, before.x1) && SameBits(params.stopdata.t, before.t))
          << "a refused step wrote the stop data";
      // It hands over only what the extended evaluation finds a fault in.
      EXPECT_TRUE(fault) << "step " << n;
    }
    params.stopdata = extended.stop;
    if (fault) break;
  }
  return c;
}

}  // namespace threebody::test
