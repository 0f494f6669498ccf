// The tempo of displayed runs: see tempo.h.
#include "platform/hosts/tempo.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/keys.h"

namespace platform {

namespace {

// The old keypad's scan codes of its + and − keys, which the window sends with the character.
constexpr std::uint8_t kKeypadPlusScan = 78, kKeypadMinusScan = 74;

// 0.001, 0.002, 0.005, 0.01, ... 5000, 10000.
constexpr std::array<double, 22> kSteps = {
    0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,  0.2,  0.5,  1,    2,
    5,     10,    20,    50,   100,  200,  500,  1000, 2000, 5000, 10000};

// Steps are compared with a little room, so that a tempo read from a text as 0.1 is the step.
constexpr double kRoom = 1e-9;

}  // namespace

// The word is tried first, so free can only be asked for by name: "0" falls through to the range
// check and is refused.
std::optional<double> ParseTempo(std::string_view text) {
  if (text.size() == 3) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "fri") return kFreeTempo;
  }
  std::string number(text);
  for (char& c : number)
    if (c == ',') c = '.';
  double value = 0.0;
  const auto [end, ec] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  // The whole text must be used up. Fixed format stops at an exponent, so "1e3" leaves "e3" over,
  // and "1.234,5" turns into "1.234.5" and stops at its second point; both give nothing.
  if (ec != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  // Put as a negated range so that NaN, which from_chars reads from "nan", fails too.
  if (!(value >= kSlowestTempo * (1 - kRoom) && value <= kFastestTempo * (1 + kRoom)))
    return std::nullopt;
  return value;
}

std::string TempoValueText(double tempo) {
  if (tempo <= 0.0) return "fri";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, tempo);
  return std::string(text, result.ptr);
}

std::string TempoStatusText(double tempo) {
  if (tempo <= 0.0) return "tempo fri";
  return "tempo " + TempoValueText(tempo) + " \u00e5r/s";
}

double FasterTempo(double tempo) {
  if (tempo <= 0.0) return kFreeTempo;
  // From 3 the first step above is 5. From 10000 no step is left and the loop falls through to
  // free.
  for (double step : kSteps)
    if (step > tempo * (1 + kRoom)) return step;
  return kFreeTempo;
}

double SlowerTempo(double tempo, double freeSpeed) {
  if (tempo <= 0.0) {
    if (!(freeSpeed > 0.0)) return 1.0;
    tempo = freeSpeed;
  }
  // The last step below wins: 3 gives 2, and a free run measured at 730 gives 500. At 0.001
  // nothing is below, so the starting value stands.
  double slower = kSteps.front();
  for (double step : kSteps)
    if (step < tempo * (1 - kRoom)) slower = step;
  return slower;
}

int TempoKeyDirection(KeyEvent key) {
  if (key.ch == 0 && key.scan == scan::kPgUp) return 1;
  if (key.ch == 0 && key.scan == scan::kPgDn) return -1;
  // The character alone is not enough: a + with another scan code is no tempo key.
  if (key.ch == '+' && key.scan == kKeypadPlusScan) return 1;
  if (key.ch == '-' && key.scan == kKeypadMinusScan) return -1;
  return 0;
}

std::uint64_t RunPacer::WaitFor(double t, std::uint64_t nowNanos) {
  if (tempo_ <= 0.0 || !std::isfinite(t)) return 0;
  if (!anchored_) {
    Anchor(t, nowNanos);
    return 0;
  }
  // A run whose dt is negative goes back in time at the same pace.
  const double due = std::fabs(t - t0_) / tempo_ * 1e9;
  // At tempo 2, one simulated year after the anchor is due at 500 ms; with 200 ms gone, 300 ms are
  // left to wait.
  const double since = static_cast<double>(nowNanos - wall0_);
  // A smaller lag keeps the anchor, so the next steps make it up by waiting less. The bound on due
  // also catches infinity and keeps the cast below in range.
  if (since > due + static_cast<double>(kMostBehind) || !(due < 1e18)) {
    Anchor(t, nowNanos);
    return 0;
  }
  return due > since ? static_cast<std::uint64_t>(due - since) : 0;
}

void SpeedMeter::Seen(double t, std::uint64_t nowNanos) {
  if (!sampled_) {
    sampled_ = true;
    t0_ = t;
    wall0_ = nowNanos;
    return;
  }
  // Until the span is full the first sample stays, so short gaps between presentations add up to
  // one measurement.
  if (nowNanos - wall0_ < kSpan) return;
  const double speed = std::fabs(t - t0_) / (static_cast<double>(nowNanos - wall0_) * 1e-9);
  if (std::isfinite(speed)) speed_ = speed;
  t0_ = t;
  wall0_ = nowNanos;
}

bool RunTempo::TakeKey(KeyEvent key, const RunStatus& status, std::uint64_t nowNanos) {
  const int direction = TempoKeyDirection(key);
  if (direction == 0) return false;
  const double tempo =
      direction > 0 ? FasterTempo(pacer_.Tempo()) : SlowerTempo(pacer_.Tempo(), meter_.Speed());
  pacer_.SetTempo(tempo);
  // SetTempo dropped the anchor; setting it here makes the new pace count from the key press, not
  // from the next WaitFor.
  if (status.phase == RunPhase::Running) pacer_.Anchor(status.t, nowNanos);
  changedByKey_ = true;
  return true;
}

std::uint64_t RunTempo::WaitFor(const RunStatus& status, std::uint64_t nowNanos) {
  if (status.phase != RunPhase::Running) {
    // Only the first status after running needs this: time spent paused must count neither as lag
    // nor as speed.
    if (running_) {
      pacer_.Restart();
      meter_.Restart();
    }
    running_ = false;
    return 0;
  }
  running_ = true;
  return pacer_.WaitFor(status.t, nowNanos);
}

void RunTempo::RunBegins(const RunStatus* status, std::uint64_t nowNanos) {
  pacer_.Restart();
  meter_.Restart();
  running_ = status != nullptr && status->phase == RunPhase::Running;
  // Without this the first WaitFor would merely set the anchor and let a step through unpaced.
  if (running_) pacer_.Anchor(status->t, nowNanos);
}

void RunTempo::Seen(const RunStatus& status, std::uint64_t nowNanos) {
  if (status.phase != RunPhase::Running) {
    meter_.Restart();
    pacer_.Restart();
    running_ = false;
    return;
  }
  meter_.Seen(status.t, nowNanos);
}

}  // namespace platform
