/*
 * Turns a run's phase and a label style into a fresh list of label and key pairs, keeping nothing
 * between calls. The run's list goes behind a copy of the program's own.
 */
#include "platform/hosts/run_controls.h"

#include "platform/keys.h"

namespace platform {

std::vector<Control> RunControls(std::optional<RunPhase> phase, ControlLabels labels) {
  std::vector<Control> controls;
  if (!phase) return controls;
  const bool words = labels == ControlLabels::Words;
  if (*phase == RunPhase::Running) controls.push_back({words ? "\u2016 Pause" : "\u2016", {key::kSpace, 0}});
  if (*phase == RunPhase::Paused) controls.push_back({words ? "\u25b6 Forts\u00e6t" : "\u25b6", {key::kSpace, 0}});
  // These keys have no character: the first value is 0 and the scan code alone tells them apart.
  controls.push_back({words ? "\u00ab Langsommere" : "\u00ab", {0, scan::kPgDn}});
  controls.push_back({words ? "\u00bb Hurtigere" : "\u00bb", {0, scan::kPgUp}});
  controls.push_back({words ? "\u25cf M\u00e6rker" : "\u25cf", {0, scan::kShiftF11}});
  return controls;
}

std::vector<Control> ShownControls(const std::vector<Control>& program, std::optional<RunPhase> phase,
                                   ControlLabels labels) {
  std::vector<Control> shown = program;
  // The list is a temporary that lives until the loop ends, so its labels can be moved out.
  for (Control& control : RunControls(phase, labels)) shown.push_back(std::move(control));
  return shown;
}

}  // namespace platform
