// The headless host: see scripted_host.h.
#include "platform/scripted_host.h"

namespace platform {

void ScriptedHost::Type(std::string_view chars, int afterPolls) {
  for (char c : chars) {
    Press({static_cast<std::uint8_t>(c), 0}, afterPolls);
    // Only the first character carries the delay: Type("ab", 2) makes KeyWaiting answer false
    // twice before 'a', while 'b' is ready once it reaches the front.
    afterPolls = 0;
  }
}

void ScriptedHost::Press(KeyEvent key, int afterPolls) { keys_.push_back({key, afterPolls}); }

void ScriptedHost::SetFrameDueEvery(int n) {
  // Zero or less means no frame falls due; frameOneIn_ must be 0 too, since FrameDue tests it
  // first.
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

bool ScriptedHost::FrameDue() {
  ++frameCalls_;
  bool due = false;
  if (frameOneIn_ > 0) {
    // splitmix64: a fixed sequence per seed, whatever else the test does.
    std::uint64_t z = (frameRandom_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    due = (z ^ (z >> 31)) % static_cast<std::uint64_t>(frameOneIn_) == 0;
  } else if (frameEvery_ > 0) {
    due = frameCalls_ % static_cast<std::uint64_t>(frameEvery_) == 0;
  }
  // A due frame stays due until Present clears it: with every third call due, call 4 still answers
  // true if nothing was presented after call 3.
  frameHeld_ = frameHeld_ || due;
  return frameHeld_;
}

void ScriptedHost::Present() {
  frameHeld_ = false;
  ++presentations_;
  if (observer_) observer_();
}

void ScriptedHost::Delay(std::uint16_t milliseconds) {
  // Delay(0) presents only when a frame is held.
  if (milliseconds > 0 || frameHeld_) Present();
  virtualMillis_ += milliseconds;
}

KeyEvent ScriptedHost::WaitKey() {
  Present();
  // Thrown after Present, so the observer has seen the last screen.
  if (keys_.empty()) throw ScriptExhausted();
  const KeyEvent key = keys_.front().key;
  keys_.pop_front();
  return key;
}

bool ScriptedHost::KeyWaiting() {
  ++polls_;
  if (frameHeld_) Present();
  if (keys_.empty()) return false;
  ScriptedKey& front = keys_.front();
  // Polls count down only for the front key; WaitKey takes it whatever is left.
  if (front.pollsLeft > 0) {
    --front.pollsLeft;
    return false;
  }
  return true;
}

bool ScriptedHost::PrinterWrite(std::string_view bytes) {
  // Refused writes count too; with failPrinterFrom_ at 2, writes 0 and 1 can pass and later ones
  // fail.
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
