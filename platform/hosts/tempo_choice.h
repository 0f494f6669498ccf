// Which tempo a displayed run starts at. A tempo set by key during a run holds for that run's
// data file, from then on in this start and (saved in the user's settings) in later ones; the
// command line's tempo holds for every file of its start; else the data's own tempo: a shipped
// example's, or one that shows the whole run in about half a minute.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/host.h"

namespace platform {

class TempoChoice {
 public:
  // given: the command line's tempo, if any; remembered: the tempos the settings keep, by file.
  explicit TempoChoice(std::optional<double> given = std::nullopt, std::map<std::string, double> remembered = {})
      : given_(given), remembered_(std::move(remembered)) {}

  // The tempo a run of plan starts at: set by key for its file in this start, else given, else
  // remembered for its file, else the data's own.
  double For(const RunPlan& plan) const;

  // A tempo set by key during a run of file; it holds for the file's runs from now on.
  void SetByKey(const std::string& file, double tempo) { byKey_[file] = tempo; }

 private:
  std::optional<double> given_;
  std::map<std::string, double> remembered_;
  std::map<std::string, double> byKey_;
};

}  // namespace platform
