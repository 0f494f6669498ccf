// The tempo of the runs a displaying host shows, by their plans: each run starts at the tempo
// chosen for the plan handed over before it, and a tempo set by key during it holds for its file.
// Shared by the system host's run watch and the scripted host, which paces runs the same way.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/host.h"
#include "platform/hosts/tempo.h"
#include "platform/hosts/tempo_choice.h"

namespace platform {

class PlannedTempo {
 public:
  explicit PlannedTempo(TempoChoice choice) : choice_(std::move(choice)) {}

  void SetChoice(TempoChoice choice) { choice_ = std::move(choice); }
  // What the next run's tempo is chosen by.
  void SetNextPlan(RunPlan plan) { plan_ = std::move(plan); }

  // A run begins (a source: the plan handed over becomes its own and chooses its tempo) or
  // ends (null) at `nowNanos`.
  void RunBegins(RunStatusSource source, std::uint64_t nowNanos) {
    if (source) {
      run_ = std::move(plan_);
      plan_ = RunPlan{};
      tempo_.Set(choice_.For(run_));
    }
    const RunStatus status = source ? source() : RunStatus{};
    tempo_.RunBegins(source ? &status : nullptr, nowNanos);
  }

  // A tempo key during the run: the tempo stepped, and so held for the run's file from now on.
  void TakeKey(KeyEvent key, const RunStatus& status, std::uint64_t nowNanos) {
    tempo_.TakeKey(key, status, nowNanos);
    choice_.SetByKey(run_.file, tempo_.Tempo());
  }

  // The plan of the run on or last ended.
  const RunPlan& Run() const { return run_; }
  RunTempo& Tempo() { return tempo_; }
  const RunTempo& Tempo() const { return tempo_; }

 private:
  TempoChoice choice_;
  RunPlan plan_;  // handed over for the next run
  RunPlan run_;   // of the run on or last ended
  RunTempo tempo_;
};

}  // namespace platform
