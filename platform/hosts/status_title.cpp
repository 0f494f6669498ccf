// The status title: its text (numbers written the same whatever the locale) and the pacing of
// its updates.
#include "platform/hosts/status_title.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// Builds the title from a run's status and decides when a new one is worth showing. Update first
// settles whether a note still holds, then reduces the situation to a kind number; a changed kind
// passes at once, while the same kind must wait out the interval and differ in text. Note and
// Refresh force the next Update by setting the shown kind to a value KindOf never returns.
constexpr std::string_view kDash = " \u2013 ";

std::string_view PhaseText(RunPhase phase) {
  switch (phase) {
    case RunPhase::Running: return "k\u00f8rer";
    case RunPhase::Paused: return "pause";
    case RunPhase::Finished: return "f\u00e6rdig \u2013 tast en tast";
    case RunPhase::Stopped: return "stoppet";
  }
  return "";
}

// Fixed with 4 decimals while that stays short, else in exponent form; "nan" and "inf" as such.
std::string Number(double value, bool exponent, int precision) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Keeps fixed text short enough for the buffer: 1234567890 with 4 decimals becomes "1.2346e+09".
  if (!exponent && std::fabs(value) >= 1e9) exponent = true;
  char text[64];
  const auto format = exponent ? std::chars_format::scientific : std::chars_format::fixed;
  const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
  // to_chars writes no terminating zero, so the end comes from its result.
  return std::string(text, result.ptr);
}

}  // namespace

std::string RunStatusText(const RunStatus& status, double tempo) {
  std::string text(PhaseText(status.phase));
  text += kDash;
  text += "t = " + Number(status.t, false, 4);
  text += kDash;
  text += TempoStatusText(tempo);
  text += kDash;
  text += status.orbitEnergies    ? "\u0394\u03b5/\u03b5\u2080 = "
          : status.energyRelative ? "\u0394E/E\u2080 = "
                                  : "\u0394E = ";
  text += Number(status.energyError, true, 1);
  return text;
}

std::string RunTitle(std::string_view program, const RunStatus* status, double tempo) {
  std::string title(program);
  if (!status) return title;
  title += kDash;
  title += RunStatusText(*status, tempo);
  return title;
}

// 0 is a note, 1 no run, and from 2 on the phases, so that moving from one phase to another is a
// change of kind too.
int StatusTitle::KindOf(const RunStatus* status, bool noting) const {
  if (noting) return 0;
  if (!status) return 1;
  return 2 + static_cast<int>(status->phase);
}

std::optional<std::string> StatusTitle::Update(const RunStatus* status, std::uint64_t nowNanos,
                                               double tempo) {
  const bool noting = !note_.empty() && nowNanos < noteUntil_;
  if (!noting) note_.clear();
  const int kind = KindOf(status, noting);
  // shownAt_ moves only when a title is handed out, so after a quiet spell longer than the
  // interval the next different text shows without delay.
  if (kind == shownKind_ && nowNanos - shownAt_ < kMinInterval) return std::nullopt;
  std::string title = noting ? program_ + std::string(kDash) + note_ : RunTitle(program_, status, tempo);
  if (kind == shownKind_ && title == shown_) return std::nullopt;
  shown_ = std::move(title);
  shownKind_ = kind;
  shownAt_ = nowNanos;
  return shown_;
}

// A note replacing another has the same kind, 0; without the reset it could be held back for up to
// 250 ms.
void StatusTitle::Note(std::string note, std::uint64_t nowNanos) {
  note_ = std::move(note);
  noteUntil_ = nowNanos + kNoteTime;
  shownKind_ = -1;  // shows at the next update, whatever was shown
}

}  // namespace platform
