// The system host's keys and waits: the terminal's and the window's input drained into the key
// queue, the host's own keys taken out, and every wait of the program (a key, a delay, the key
// test, a paced run ahead of its tempo) blocking on the terminal's poll, never in a busy loop.
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/hosts/private/system_host_state.h"
#include "platform/signals.h"

namespace platform {
namespace {

constexpr int kWindowPumpMs = 10;  // how often the window's events are pumped while waiting
constexpr int kPaceWaitMs = 50;    // a paced run's wait is split so, for the title and the keys

}  // namespace

void SystemHost::DiscardTypeahead() {
  Present();
  Drain();
  queue_.Clear();
}

// Reads what the terminal and the window have for us.
void SystemHost::Drain() {
  if (signals::EndRequested()) EndProgram();
  if (signals::TakeResized() && !windowOnly_) {
    terminal_.ResizeToTerminal();
    shown_.MarkDirty();
  }
  incoming_.clear();
  if (!windowOnly_ && !terminal_.ReadInput(incoming_)) EndProgram();
  if (!windowOnly_ && terminal_.TakeWindowRequest()) MoveToTheWindow();
  if (window_) window_->PumpEvents(incoming_, &pointerIncoming_);
  TakePointers();
  // Closing the whole program's window ends it; during a run it is ESC, as in the terminal.
  if (window_ && window_->TakeCloseRequest() && windowOnly_ && !shown_.GraphicsShown()) EndProgram();
  TakeHostKeys();
  for (const KeyEvent& key : incoming_) queue_.Push(key);
}

// F11, F12 and their shifted and Ctrl forms are the host's: the old keyboard never gave the
// programs these keys. F12 asks for a picture, Ctrl+F12 for the plain one, Shift+F12 for it on
// paper; Shift+F11 turns the bodies' marks off and on while a picture shows; F11 (fullscreen) is
// the window's own, and means nothing to a terminal.
void SystemHost::TakeHostKeys() {
  std::erase_if(incoming_, [&](const KeyEvent& key) {
    if (TakeTempoKey(key)) return true;
    if (key.ch != 0) return false;
    if (key.scan == scan::kF12) pictureAsked_ = true;
    if (key.scan == scan::kCtrlF12) pictureAsked_ = plainPictureAsked_ = true;
    if (key.scan == scan::kShiftF12) printAsked_ = true;
    if (key.scan == scan::kShiftF11 && shown_.GraphicsShown()) {
      watch_.ToggleMarks();
      shown_.MarkDirty();
    }
    return key.scan == scan::kF11 || key.scan == scan::kShiftF11 || key.scan == scan::kF12 ||
           key.scan == scan::kShiftF12 || key.scan == scan::kCtrlF12;
  });
}

// The tempo keys are the host's while a run goes or is paused; elsewhere (the menus, a finished
// run waiting for its key) they are the program's keys as always.
bool SystemHost::TakeTempoKey(KeyEvent key) {
  return watch_.TakeTempoKey(key, MonotonicNanos());
}

// A paced run that is ahead of its tempo waits here, on the poll, for the wall clock to catch
// up; keys and the window's events are taken meanwhile, and a key for the program ends the wait.
// The picture is presented meanwhile only when this step's was (a run may keep drawing back
// until a frame is due); the title goes on either way.
void SystemHost::PaceRun(bool presented) {
  bool waited = false;
  while (queue_.Empty()) {
    const int slice = watch_.PaceWaitSliceMs(MonotonicNanos(), kPaceWaitMs);
    if (slice == 0) break;
    waited = true;
    Wait(slice);
    if (presented) Present();
    else UpdateTitle();
  }
  // The time waited is no step's: the quiet steps are granted from the steps' own time.
  if (waited) quietBudget_.Grant(MonotonicNanos());
}

// Blocks until the terminal has input, a signal arrives or the timeout passes; the window's
// events are pumped at least every few milliseconds while it is shown (a hidden window has no
// keys to give, so the text screens wait without waking up).
void SystemHost::Wait(int timeoutMs) {
  if (window_ && window_->Visible() && timeoutMs > kWindowPumpMs) timeoutMs = kWindowPumpMs;
  if (windowOnly_) {
    poll(nullptr, 0, std::min(timeoutMs, kWindowPumpMs));
    Drain();
    return;
  }
  pollfd fd{fileno(in_), POLLIN, 0};
  // A terminal that hung up cannot be waited on (poll returns at once): the session is over.
  if (poll(&fd, 1, timeoutMs) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) EndProgram();
  Drain();
}

// A frame is due by the pacing clock; one clock read, kept for the Delay and KeyWaiting after.
bool SystemHost::FrameDue() {
  quietBudget_.Stepped(1);
  return pacer_.FrameDue(pacer_.HoldClock());
}

// Steps whose calls the run may leave out: none while a key waits or a frame is due, else what
// the budget gives for the time the recent steps took.
std::uint64_t SystemHost::QuietSteps() {
  const std::uint64_t now = MonotonicNanos();
  const std::uint64_t grant = quietBudget_.Grant(now);
  if (!queue_.Empty() || pacer_.FrameDue(now)) return 0;
  // A paced run ahead of its tempo is asked every step until it has waited.
  if (watch_.PaceWait(now) > 0) return 0;
  return grant;
}

// A paced run is held back at every step: many steps may fit in one poll period, a short run
// whole. What the presentation and the look at the input take is owed to the run's delays.
bool SystemHost::KeyWaiting() {
  if (!queue_.Empty()) return true;
  const std::uint64_t now = pacer_.TakeClock();
  const bool pollDue = pacer_.PollDue(now);
  const bool presented = pollDue && pacer_.FrameDue(now);
  if (presented) PresentFrame();
  if (pollDue) {
    Wait(0);
    stepDelay_.Spent(now, MonotonicNanos());
  }
  PaceRun(presented);
  return !queue_.Empty();
}

// One frame, and the next due a frame period after it even when nothing had changed (the window
// then shows the status line anew): the host draws at the frame rate, never once a step.
void SystemHost::PresentFrame() {
  Present();
  pacer_.Presented(MonotonicNanos());
}

KeyEvent SystemHost::WaitKey() {
  for (;;) {
    Present();
    pointers_.clear();  // a screen that reads keys alone has no use for them
    if (!queue_.Empty()) return queue_.Pop();
    Wait(250);
  }
}

// The pointer's events that came before the keys of the same look at the window go first.
InputEvent SystemHost::WaitInput() {
  for (;;) {
    Present();
    if (!pointers_.empty()) {
      const PointerEvent point = pointers_.front();
      pointers_.pop_front();
      return {true, {}, point};
    }
    if (!queue_.Empty()) return {false, queue_.Pop(), {}};
    Wait(250);
  }
}

void SystemHost::EnablePointer(bool on) {
  pointerOn_ = on;
  if (!on) pointers_.clear();
  if (window_) window_->EnablePointer(on);
}

void SystemHost::SetControls(std::vector<Control> controls) {
  if (controls == programControls_) return;
  programControls_ = std::move(controls);
  shown_.MarkDirty();
}

// What the window gave of the pointer, into the queue.
void SystemHost::TakePointers() {
  if (pointerOn_) {
    for (const PointerEvent& event : pointerIncoming_) QueuePointer(pointers_, event, KeyQueue::kCapacity);
  }
  pointerIncoming_.clear();
}

// A delay of a run's step lasts its time with the host's own counted in (step_delay.h): a frame
// is drawn only when one is due (or before a delay of a frame or more shows what changed), and
// what drawing and waking up take beyond the delay's end is taken off the next delays.
void SystemHost::Delay(std::uint16_t milliseconds) {
  if (milliseconds == 0) {
    if (pacer_.FrameDue(pacer_.Clock())) PresentFrame();
    return;
  }
  std::uint64_t now = pacer_.TakeClock();
  const std::uint64_t end = stepDelay_.Begin(now, milliseconds);
  if (pacer_.FrameDue(now) || (milliseconds * 1'000'000ULL >= Pacer::kFramePeriod && Changed())) PresentFrame();
  now = MonotonicNanos();
  while (now < end) {
    Wait(static_cast<int>((end - now + 999'999) / 1'000'000));
    now = MonotonicNanos();
    if (pacer_.FrameDue(now) && Changed()) {
      PresentFrame();
      now = MonotonicNanos();
    }
  }
  stepDelay_.End(end, now);
}

}  // namespace platform
