// The course of a run in the plain programs beside `vomber3 --run` and `vombern --run`.
#pragma once

namespace bench {

// Steps from tstart while t <= tstop - dt/10, as the programs' runs go; the steps taken.
template <typename T, typename StepFn>
long long StepsTo(T tstart, T tstop, T dt, StepFn step) {
  T t = tstart;
  const T stop = tstop - dt / 10;
  long long steps = 0;
  while (t <= stop) {
    step();
    t = t + dt;
    ++steps;
  }
  return steps;
}

}  // namespace bench
