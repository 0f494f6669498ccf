// The headless host: see scripted_host.h.
#include "platform/hosts/scripted_host.h"

#include <algorithm>

namespace platform {

void ScriptedHost::Type(std::string_view chars, int afterPolls) {
  for (char c : chars) {
    Press({static_cast<std::uint8_t>(c), 0}, afterPolls);
    afterPolls = 0;
  }
}

void ScriptedHost::Press(KeyEvent key, int afterPolls) { keys_.push_back({key, afterPolls, false, Item::Key, {}, {}}); }

void ScriptedHost::Drag(float x0, float y0, float x1, float y1, int moves) {
  Point({PointerEvent::Kind::Down, x0, y0});
  for (int i = 1; i <= moves; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(moves);
    Point({PointerEvent::Kind::Move, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f});
  }
  Point({PointerEvent::Kind::Up, x1, y1});
}

// Pointer events reached while pointer input is off: a host would never have delivered them.
void ScriptedHost::DropUnseenPointer() {
  while (!pointerEnabled_ && !keys_.empty() && keys_.front().item == Item::Pointer) keys_.pop_front();
}

KeyEvent ScriptedHost::KeyOf(const ScriptedKey& item) const {
  if (item.item != Item::Control) return item.key;
  for (const Control& c : controls_)
    if (c.label == item.control) return c.key;
  throw std::runtime_error("no control labelled " + item.control);
}

void ScriptedHost::SetFrameDueEvery(int n) {
  frameEvery_ = n < 0 ? 0 : n;
  frameOneIn_ = 0;
  frameCalls_ = 0;
  frameHeld_ = false;
}

void ScriptedHost::SetFrameDueRandomly(std::uint64_t seed, int oneIn) {
  frameOneIn_ = oneIn < 1 ? 1 : oneIn;
  frameRandom_ = seed;
  frameCalls_ = 0;
  frameHeld_ = false;
}

namespace {

// splitmix64: a fixed sequence per seed, whatever else the test does. Its state only moves on by
// a constant per call, so that many calls can be passed over at once.
constexpr std::uint64_t kRandomStep = 0x9e3779b97f4a7c15ULL;

bool RandomDue(std::uint64_t state, int oneIn) {
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return (z ^ (z >> 31)) % static_cast<std::uint64_t>(oneIn) == 0;
}

constexpr std::uint64_t kForever = std::uint64_t{1} << 62;
// How far QuietSteps looks ahead for a random frame; the run asks again after so many steps.
constexpr std::uint64_t kRandomLookAhead = 4096;

}  // namespace

bool ScriptedHost::FrameDue() {
  ++frameCalls_;
  bool due = false;
  if (frameOneIn_ > 0) {
    due = RandomDue(frameRandom_ += kRandomStep, frameOneIn_);
  } else if (frameEvery_ > 0) {
    due = frameCalls_ % static_cast<std::uint64_t>(frameEvery_) == 0;
  }
  frameHeld_ = frameHeld_ || due;
  return frameHeld_;
}

// The steps before the next FrameDue that answers true, and before the front key shows; none
// while a frame is held (the next Delay presents it).
std::uint64_t ScriptedHost::QuietSteps() {
  if (!quietSteps_ || frameHeld_) return 0;
  // A paced run is asked at every step, so that each of them is held back to its tempo.
  if (statusSource_ && !planned_.Tempo().Free()) return 0;
  std::uint64_t quiet = kForever;
  if (frameOneIn_ > 0) {
    std::uint64_t state = frameRandom_;
    quiet = 0;
    while (quiet < kRandomLookAhead && !RandomDue(state += kRandomStep, frameOneIn_)) ++quiet;
  } else if (frameEvery_ > 0) {
    const auto every = static_cast<std::uint64_t>(frameEvery_);
    quiet = every - 1 - frameCalls_ % every;  // the call numbered a multiple of every is due
  }
  if (!keys_.empty()) quiet = std::min(quiet, static_cast<std::uint64_t>(keys_.front().pollsLeft));
  return quiet;
}

// What so many quiet FrameDue, Delay(0) and KeyWaiting calls would have done.
void ScriptedHost::SkipQuietSteps(std::uint64_t steps) {
  frameCalls_ += steps;
  if (frameOneIn_ > 0) frameRandom_ += steps * kRandomStep;
  polls_ += steps;
  if (!keys_.empty()) keys_.front().pollsLeft -= static_cast<int>(steps);
}

void ScriptedHost::Present() {
  frameHeld_ = false;
  ++presentations_;
  if (statusSource_) {
    lastStatus_ = statusSource_();
    planned_.Tempo().Seen(lastStatus_, ClockNanos());
    if (phasesSeen_.empty() || phasesSeen_.back() != lastStatus_.phase)
      phasesSeen_.push_back(lastStatus_.phase);
  }
  if (observer_) observer_();
}

void ScriptedHost::Delay(std::uint16_t milliseconds) {
  if (milliseconds > 0 || frameHeld_) Present();
  virtualMillis_ += milliseconds;
}

void ScriptedHost::SetRunStatusSource(RunStatusSource source) {
  if (source == statusSource_) return;
  statusSource_ = source;
  planned_.RunBegins(source, ClockNanos());
}

// The front key when it is a tempo key and a run is on (at its end picture too): taken for the
// tempo, which holds for the run's file from then on.
bool ScriptedHost::TakeTempoKey() {
  if (keys_.empty() || !statusSource_ || TempoKeyDirection(keys_.front().key) == 0) return false;
  planned_.TakeKey(keys_.front().key, statusSource_(), ClockNanos());
  keys_.pop_front();
  return true;
}

void ScriptedHost::PaceRun() {
  RunTempo& tempo = planned_.Tempo();
  if (statusSource_ && !tempo.Free()) pacedNanos_ += tempo.WaitFor(statusSource_(), ClockNanos());
}

// Presents, takes the host's own keys at the script's front, and leaves the next item for the
// program there.
void ScriptedHost::PresentUntilProgramItem() {
  Present();
  for (;;) {
    DropUnseenPointer();
    if (!TakeTempoKey()) break;
    Present();
  }
  if (keys_.empty()) throw ScriptExhausted();
}

KeyEvent ScriptedHost::WaitKey() {
  PresentUntilProgramItem();
  // A pointer event while pointer input is on waits for WaitInput; a caller of WaitKey ignores it.
  if (keys_.front().item == Item::Pointer) {
    keys_.pop_front();
    return WaitKey();
  }
  const KeyEvent key = KeyOf(keys_.front());
  keys_.pop_front();
  return key;
}

InputEvent ScriptedHost::WaitInput() {
  PresentUntilProgramItem();
  const ScriptedKey front = keys_.front();
  keys_.pop_front();
  if (front.item == Item::Pointer) return {true, {}, front.point};
  return {false, KeyOf(front), {}};
}

bool ScriptedHost::KeyWaiting() {
  ++polls_;
  if (frameHeld_) Present();
  PaceRun();
  // A tempo key due now is the host's; the key after it counts its polls from here on.
  for (;;) {
    DropUnseenPointer();
    if (keys_.empty() || keys_.front().pollsLeft > 0 || !TakeTempoKey()) break;
  }
  // A pointer event is no key; only WaitInput takes it.
  if (keys_.empty() || keys_.front().item == Item::Pointer) return false;
  if (keys_.front().pollsLeft > 0) {
    --keys_.front().pollsLeft;
    return false;
  }
  return true;
}

void ScriptedHost::DiscardTypeahead() {
  Present();
  ++typeaheadDiscards_;
  std::erase_if(keys_, [](const ScriptedKey& k) { return k.typedAhead; });
}

bool ScriptedHost::PrinterWrite(std::string_view bytes) {
  for (auto c = whilePrinting_.rbegin(); c != whilePrinting_.rend(); ++c) {
    keys_.push_front({{static_cast<std::uint8_t>(*c), 0}, 0, true, Item::Key, {}, {}});
  }
  whilePrinting_.clear();
  const int index = printerWrites_++;
  if (!printerConnected_) return false;
  if (failPrinterFrom_ >= 0 && index >= failPrinterFrom_) return false;
  printed_.append(bytes);
  return true;
}

std::uint64_t ScriptedHost::TimeOfDayMicros() {
  // A fixed start, moving on by a second at each call so that two seedings differ.
  ++clockCalls_;
  return 1'800'000'000'000'000ULL + virtualMillis_ * 1000 + clockCalls_ * 1'000'000;
}

}  // namespace platform
