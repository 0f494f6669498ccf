// The headless host: see scripted_host.h.
#include "platform/scripted_host.h"

namespace platform {

void ScriptedHost::Type(std::string_view chars, int afterPolls) {
  for (char c : chars) {
    Press({static_cast<std::uint8_t>(c), 0}, afterPolls);
    afterPolls = 0;
  }
}

void ScriptedHost::Press(KeyEvent key, int afterPolls) { keys_.push_back({key, afterPolls}); }

KeyEvent ScriptedHost::WaitKey() {
  if (keys_.empty()) throw ScriptExhausted();
  const KeyEvent key = keys_.front().key;
  keys_.pop_front();
  return key;
}

bool ScriptedHost::KeyWaiting() {
  ++polls_;
  if (keys_.empty()) return false;
  ScriptedKey& front = keys_.front();
  if (front.pollsLeft > 0) {
    --front.pollsLeft;
    return false;
  }
  return true;
}

bool ScriptedHost::PrinterWrite(std::string_view bytes) {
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
