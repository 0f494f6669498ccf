// The pace of a displayed run: free (as fast as the machine and sinke let it go) or at most so
// many simulated years a second of wall time. The host holds it back only where it already
// waits and polls, so a paced run is the same run, bit for bit, as a free one; only the wall
// clock differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace platform {

// Years a second; 0 is free.
inline constexpr double kFreeTempo = 0.0;
inline constexpr double kSlowestTempo = 0.001;
inline constexpr double kFastestTempo = 10000.0;  // one step faster is free

// "fri" (any case) is free; a positive number with a decimal point or comma, within the
// slowest and fastest tempo, is that many years a second. Anything else: nothing.
std::optional<double> ParseTempo(std::string_view text);

// "fri", or the years a second as briefly as they read back exactly ("0.1", "20", "0.0025").
std::string TempoValueText(double tempo);
// As the status shows it: "tempo fri", "tempo 0.1 år/s" (UTF-8).
std::string TempoStatusText(double tempo);

// The next tempo of the 1-2-5 steps above (faster; from the fastest on, free) and below
// (slower; the slowest stays). A tempo between two steps goes to the nearer step in that
// direction. Slower from free is the step below freeSpeed, the pace the run went at free
// (years a second; 0 when not known, which gives 1).
double FasterTempo(double tempo);
double SlowerTempo(double tempo, double freeSpeed);

// PgUp and PgDn, and the keypad's + and − where the keyboard tells them from the others (the
// window does: the character with the old keypad scan code). +1 faster, -1 slower, 0 no tempo key.
int TempoKeyDirection(KeyEvent key);

// When a run may take its next step. The run's time and the wall clock are anchored together;
// a run at time t may go on once the wall clock has reached the anchor's time plus |t - t0| at
// the tempo. A run that falls behind by more than kMostBehind (a pause, a slow machine, a
// tempo change) is anchored again where it is, so that it never races to catch up.
class RunPacer {
 public:
  static constexpr std::uint64_t kMostBehind = 100'000'000;  // ns

  explicit RunPacer(double tempo = kFreeTempo) : tempo_(tempo) {}

  double Tempo() const { return tempo_; }
  void SetTempo(double tempo) {
    tempo_ = tempo;
    anchored_ = false;
  }
  // The run's time t and the wall clock anchored together at now.
  void Anchor(double t, std::uint64_t nowNanos) {
    anchored_ = true;
    t0_ = t;
    wall0_ = nowNanos;
  }
  // The next step is anchored anew (a run starts, or goes on after a pause).
  void Restart() { anchored_ = false; }

  // Nanoseconds of wall time still to wait at now before a run at time t goes on; 0: go on.
  std::uint64_t WaitFor(double t, std::uint64_t nowNanos);

 private:
  double tempo_ = kFreeTempo;
  bool anchored_ = false;
  double t0_ = 0.0;
  std::uint64_t wall0_ = 0;
};

// The pace a run really goes at, in years a second, from the times the host reads it at: kept
// over spans of at least kSpan so that it holds still, and forgotten when the run starts again.
class SpeedMeter {
 public:
  static constexpr std::uint64_t kSpan = 250'000'000;  // ns

  void Restart() { sampled_ = false; }
  void Seen(double t, std::uint64_t nowNanos);
  double Speed() const { return speed_; }  // 0: not measured yet

 private:
  bool sampled_ = false;
  double t0_ = 0.0;
  std::uint64_t wall0_ = 0;
  double speed_ = 0.0;
};

// The tempo a host keeps for displayed runs: the pacer, what the run was seen to go at, and
// whether a key changed it (so that the host remembers it in the user's settings).
class RunTempo {
 public:
  explicit RunTempo(double tempo = kFreeTempo) : pacer_(tempo) {}

  double Tempo() const { return pacer_.Tempo(); }
  bool Free() const { return pacer_.Tempo() <= 0.0; }
  // The tempo a run starts at, before RunBegins; no key has changed it then.
  void Set(double tempo) {
    pacer_.SetTempo(tempo);
    changedByKey_ = false;
  }
  bool ChangedByKey() const { return changedByKey_; }
  void KeyChangeTaken() { changedByKey_ = false; }

  // A tempo key during a run, at the status and time given: the tempo stepped, a running run
  // paced at it from there on; false for any other key.
  bool TakeKey(KeyEvent key, const RunStatus& status, std::uint64_t nowNanos);

  // The run's status as the host reads it: when a paced running run must wait, how long (ns);
  // a run seen in another phase goes on from where it is when it runs again.
  std::uint64_t WaitFor(const RunStatus& status, std::uint64_t nowNanos);
  // A run starts (its status at its start) or ends (null): nothing measured or anchored carries
  // over, and a run is paced from its start on.
  void RunBegins(const RunStatus* status, std::uint64_t nowNanos);
  // Every status read at a presentation, for the speed a free run goes at.
  void Seen(const RunStatus& status, std::uint64_t nowNanos);

 private:
  RunPacer pacer_;
  SpeedMeter meter_;
  bool running_ = false;  // the last status seen was of a running run
  bool changedByKey_ = false;
};

}  // namespace platform
