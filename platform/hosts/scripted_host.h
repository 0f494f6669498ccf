// The headless host: keys come from a script, the screen state stays in the models for the
// caller to read, the printer output is collected, and time is a virtual clock (Delay costs
// nothing). Used by the program tests and the benchmarks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/tempo.h"
#include "platform/hosts/planned_tempo.h"
#include "platform/hosts/tempo_choice.h"
#include "platform/keys.h"

namespace platform {

// Thrown by WaitKey when the script has no key left, so that a test can never hang.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedHost final : public Host {
 public:
  // Room for the phases of many runs, so that presenting during a run allocates nothing.
  ScriptedHost() { phasesSeen_.reserve(256); }

  // Keys, each one byte as the old ReadKey returns it. A key becomes visible to KeyWaiting only
  // after `afterPolls` calls of KeyWaiting have answered false (WaitKey takes it at once).
  void Type(std::string_view chars, int afterPolls = 0);
  void Press(KeyEvent key, int afterPolls = 0);
  void Enter(int afterPolls = 0) { Press({key::kEnter, 0}, afterPolls); }
  void Escape(int afterPolls = 0) { Press({key::kEscape, 0}, afterPolls); }
  // Keys typed while the next printer write keeps the program waiting: they come before the
  // scripted ones, and DiscardTypeahead drops them (the scripted keys come after what is shown).
  void TypeWhilePrinting(std::string_view chars) { whilePrinting_ += chars; }
  // Pointer input, in the script's order among the keys. A host delivers pointer events only
  // while pointer input is on: the others are dropped when reached (by WaitKey, KeyWaiting or
  // WaitInput). Drag: a press at (x0, y0), `moves` moves evenly on to (x1, y1), a release there.
  void Point(PointerEvent point) { keys_.push_back({{}, 0, false, Item::Pointer, point, {}}); }
  void Drag(float x0, float y0, float x1, float y1, int moves = 4);
  // A click on the control labelled so, resolved when reached: its key, from the controls set
  // then; throws when no control has that label.
  void Click(std::string_view label) { keys_.push_back({{}, 0, false, Item::Control, {}, std::string(label)}); }
  bool PointerEnabled() const { return pointerEnabled_; }
  const std::vector<Control>& Controls() const { return controls_; }
  std::size_t KeysLeft() const { return keys_.size(); }
  void ClearKeys() { keys_.clear(); }

  void SetAdapter(GraphicsAdapter adapter) { adapter_ = adapter; }
  void SetPrinterConnected(bool connected) { printerConnected_ = connected; }
  // The write with this 0-based index (and every later one) fails; -1: none fails.
  void FailPrinterFromWrite(int index) { failPrinterFrom_ = index; }
  const std::string& Printed() const { return printed_; }
  int PrinterWrites() const { return printerWrites_; }
  const std::vector<std::string>& PrinterJobNames() const { return printerJobNames_; }
  int TypeaheadDiscards() const { return typeaheadDiscards_; }

  // FrameDue answers true on every nth call (0: never, 1: always; 16 at the start), or at random
  // once in about `oneIn` calls from a seed. A true answer holds until the next Delay or
  // KeyWaiting, which then presents.
  void SetFrameDueEvery(int n);
  void SetFrameDueRandomly(std::uint64_t seed, int oneIn);
  // QuietSteps tells the run how many steps it may leave out (on, the default), or 0 so that the
  // run calls FrameDue, Delay and KeyWaiting every step (off); the answers are the same either
  // way, which tests compare.
  void SetQuietSteps(bool on) { quietSteps_ = on; }
  // Called at every presentation: each WaitKey (before it takes a key), each Delay of more than
  // 0 ms, and the Delay or KeyWaiting after a FrameDue that answered true.
  void SetPresentObserver(std::function<void()> observer) { observer_ = std::move(observer); }
  std::uint64_t Presentations() const { return presentations_; }

  // The run's status as the title would show it: asked at every presentation; the phases in the
  // order they were seen (a phase is listed again only after another came between).
  void SetRunStatusSource(RunStatusSource source) override;
  void SetRunPlan(const RunPlan& plan) override { planned_.SetNextPlan(plan); }
  // The plan of the run on or last ended.
  const RunPlan& Plan() const { return planned_.Run(); }
  RunStatusSource StatusSource() const { return statusSource_; }
  const std::vector<RunPhase>& PhasesSeen() const { return phasesSeen_; }
  const RunStatus& LastStatus() const { return lastStatus_; }
  void SetPictureSaver(PictureSaver saver) override { pictureSaver_ = saver; }
  PictureSaver Saver() const { return pictureSaver_; }
  void SetBodyPlacesSource(BodyPlacesSource source) override { placesSource_ = source; }
  BodyPlacesSource PlacesSource() const { return placesSource_; }
  void SetPictureSource(PictureSource source) override { pictureSource_ = source; }
  PictureSource Source() const { return pictureSource_; }

  // Displayed runs paced as the system host paces them, on the virtual clock: a running run
  // ahead of its tempo moves the clock on to when it may go on, at every key test; the tempo
  // keys are taken while a run is on. Steps themselves cost no time. Every run goes at the
  // tempo set here (free unless set), or chosen as the system host chooses it.
  void SetTempo(double tempo) { SetTempoChoice(TempoChoice(tempo)); }
  void SetTempoChoice(TempoChoice choice) { planned_.SetChoice(std::move(choice)); }
  double Tempo() const { return planned_.Tempo().Tempo(); }
  // The virtual clock: the delays, and the waits of a paced run.
  std::uint64_t ClockNanos() const { return virtualMillis_ * 1'000'000 + pacedNanos_; }

  std::uint64_t VirtualMillis() const { return virtualMillis_; }
  std::uint64_t Polls() const { return polls_; }
  int GraphicsModeChanges() const { return graphicsModeChanges_; }
  const TextScreen* Text() const { return text_; }
  const Framebuffer* Graphics() const { return graphics_; }

  void AttachText(const TextScreen* text) override { text_ = text; }
  void AttachGraphics(const Framebuffer* graphics) override { graphics_ = graphics; }
  GraphicsAdapter DetectGraphics() override { return adapter_; }
  void GraphicsModeChanged() override { ++graphicsModeChanges_; }
  KeyEvent WaitKey() override;
  InputEvent WaitInput() override;
  void EnablePointer(bool on) override { pointerEnabled_ = on; }
  void SetControls(std::vector<Control> controls) override { controls_ = std::move(controls); }
  bool KeyWaiting() override;
  void Delay(std::uint16_t milliseconds) override;
  bool FrameDue() override;
  std::uint64_t QuietSteps() override;
  void SkipQuietSteps(std::uint64_t steps) override;
  bool PrinterWrite(std::string_view bytes) override;
  void NamePrinterJob(std::string_view title) override { printerJobNames_.emplace_back(title); }
  void DiscardTypeahead() override;
  std::uint64_t TimeOfDayMicros() override;

 private:
  enum class Item : std::uint8_t { Key, Pointer, Control };
  struct ScriptedKey {
    KeyEvent key;
    int pollsLeft = 0;
    bool typedAhead = false;  // typed before what is shown now
    Item item = Item::Key;
    PointerEvent point;
    std::string control;
  };
  void DropUnseenPointer();
  void PresentUntilProgramItem();
  KeyEvent KeyOf(const ScriptedKey& item) const;
  bool pointerEnabled_ = false;
  std::vector<Control> controls_;
  std::deque<ScriptedKey> keys_;
  GraphicsAdapter adapter_ = GraphicsAdapter::Window;
  bool printerConnected_ = true;
  int failPrinterFrom_ = -1;
  int printerWrites_ = 0;
  std::string printed_;
  std::string whilePrinting_;
  std::vector<std::string> printerJobNames_;
  int typeaheadDiscards_ = 0;
  PictureSource pictureSource_ = nullptr;
  std::uint64_t virtualMillis_ = 0;
  std::uint64_t clockCalls_ = 0;
  std::uint64_t polls_ = 0;
  void Present();
  bool TakeTempoKey();
  void PaceRun();
  PlannedTempo planned_{TempoChoice(kFreeTempo)};
  std::uint64_t pacedNanos_ = 0;
  int frameEvery_ = 16;         // FrameDue's period; 0: never
  int frameOneIn_ = 0;          // > 0: FrameDue at random instead
  std::uint64_t frameCalls_ = 0;
  std::uint64_t frameRandom_ = 0;
  bool frameHeld_ = false;      // the last FrameDue said true and nothing presented since
  bool quietSteps_ = true;
  std::uint64_t presentations_ = 0;
  std::function<void()> observer_;
  RunStatusSource statusSource_ = nullptr;
  PictureSaver pictureSaver_ = nullptr;
  BodyPlacesSource placesSource_ = nullptr;
  std::vector<RunPhase> phasesSeen_;
  RunStatus lastStatus_;
  int graphicsModeChanges_ = 0;
  const TextScreen* text_ = nullptr;
  const Framebuffer* graphics_ = nullptr;
};

}  // namespace platform
