// The title that the window and the terminal show beside the screens: the program's name, and
// during a run its state, its time and its energy error; a short note (a saved picture) for a
// few seconds. Updates are kept to a few a second, but a new state shows at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/hosts/tempo.h"

namespace platform {

// "kører – t = 12.3456 – tempo 0.1 år/s – ΔE/E₀ = 3.2e-09" as UTF-8: a run's status as the
// title and a status line show it.
std::string RunStatusText(const RunStatus& status, double tempo);
// "vombern – " and the status; just the name without a run.
std::string RunTitle(std::string_view program, const RunStatus* status, double tempo = kFreeTempo);

class StatusTitle {
 public:
  static constexpr std::uint64_t kMinInterval = 250'000'000;  // ns between updates of one state
  static constexpr std::uint64_t kNoteTime = 4'000'000'000;    // ns a note stays

  explicit StatusTitle(std::string program) : program_(std::move(program)), shown_(program_) {}

  // The title to show now when it should change (null status: no run), or nothing while the shown
  // one stays: it is the same, or only the numbers moved within kMinInterval of the last update.
  std::optional<std::string> Update(const RunStatus* status, std::uint64_t nowNanos,
                                    double tempo = kFreeTempo);

  // The next update shows the title at once (the tempo was changed by a key).
  void Refresh() { shownKind_ = -1; }

  // Shows "<program> – <note>" from the next Update on, for kNoteTime.
  void Note(std::string note, std::uint64_t nowNanos);

  const std::string& Shown() const { return shown_; }

 private:
  // What kind of title is shown: a note, no run, or a run in a phase. A change of kind shows at once.
  int KindOf(const RunStatus* status, bool noting) const;

  std::string program_;
  std::string shown_;
  int shownKind_ = -1;
  std::uint64_t shownAt_ = 0;
  std::string note_;
  std::uint64_t noteUntil_ = 0;
};

}  // namespace platform
