// The web host: see web_host.h. The page's script (web/site/vomber.js) owns the canvas, the
// keyboard, the files and the print dialog; this side hands it whole frames as RGBA and takes
// its keys from a queue. Presentation is paced as the system host paces it: at most one frame
// per frame period, and whenever the program waits.
#include "platform/web/web_host.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "font/text_picture.h"
#include "platform/clock.h"
#include "platform/cp865.h"
#include "platform/files/data_home.h"
#include "platform/hosts/run_watch.h"
#include "platform/hosts/shown_screens.h"
#include "platform/hosts/status_title.h"
#include "platform/hosts/step_delay.h"
#include "platform/hosts/tempo.h"
#include "platform/key_queue.h"
#include "platform/keys.h"
#include "platform/web/canvas_view.h"
#include "platform/web/step_clock.h"
#include "platform/web/web_input.h"
#include "platform/window/overlay.h"

// The page's side. Each is a no-op when the page has not set the hook (node, a test page).
// A frame of width x height RGBA pixels, of which the rows of `count` spans (first, end) changed.
EM_JS(void, vomber_js_present, (const std::uint8_t* rgba, int width, int height, const int* spans, int count), {
  if (Module.vomberPresent)
    Module.vomberPresent(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                         HEAP32.subarray(spans >> 2, (spans >> 2) + 2 * count));
});
EM_JS(void, vomber_js_status, (const char* title, const char* line), {
  if (Module.vomberStatus) Module.vomberStatus(UTF8ToString(title), UTF8ToString(line));
});
EM_JS(void, vomber_js_printout, (const char* text), {
  if (Module.vomberPrintout) Module.vomberPrintout(UTF8ToString(text));
});
EM_JS(void, vomber_js_picture_saved, (const char* path, int print), {
  if (Module.vomberPictureSaved) Module.vomberPictureSaved(UTF8ToString(path), print !== 0);
});
// A turn for the browser without a timer's least wait (a timer set from a timer's callback waits
// at least 4 ms): a message on a channel of its own, answered as the next task.
EM_ASYNC_JS(void, vomber_js_yield, (), {
  await new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
});
EM_JS(void, vomber_js_sync_files, (), {
  if (Module.vomberSyncFiles) Module.vomberSyncFiles();
});

namespace platform {
namespace {

constexpr int kWaitSliceMs = 15;  // how long a wait for a key sleeps between looks at the queue
constexpr std::uint8_t kMarksKey = scan::kShiftF11;  // as in the desktop window
constexpr int kLargestView = 4096;                 // canvas pixels across and down, at most
constexpr const char* kSettings = "/data/settings";  // the tempos set by key, kept as the data are

class WebHost;
WebHost* gHost = nullptr;  // the page's keys and buttons reach the host here
int gViewWidth = 0;        // the canvas's size as the page last told it, kept for a host made later
int gViewHeight = 0;

std::uint32_t Rgba(std::uint8_t colour) { return kCanvasPalette[colour & 15]; }

class WebHost final : public Host {
 public:
  WebHost(std::string_view name, std::optional<double> tempo) : name_(name), watch_(name_, tempo, kSettings) {
    gHost = this;
    SetView(gViewWidth, gViewHeight);
  }
  ~WebHost() override { gHost = nullptr; }

  void AttachText(const TextScreen* text) override { text_ = text; }
  void AttachGraphics(const Framebuffer* graphics) override { graphics_ = graphics; }
  GraphicsAdapter DetectGraphics() override { return GraphicsAdapter::Window; }
  void GraphicsModeChanged() override { shown_.MarkDirty(); }
  KeyEvent WaitKey() override;
  InputEvent WaitInput() override;  // the canvas's pointer and the controls: web_input.h
  void EnablePointer(bool on) override { input_.EnablePointer(on); }
  void SetControls(std::vector<Control> controls) override { input_.SetProgramControls(std::move(controls)); }
  bool KeyWaiting() override;
  void Delay(std::uint16_t milliseconds) override;
  bool FrameDue() override {
    quietBudget_.Stepped(1);
    return pacer_.FrameDue(pacer_.HoldClock(stepClock_.Now()));
  }
  std::uint64_t QuietSteps() override {
    const std::uint64_t now = MonotonicNanos();
    const std::uint64_t grant = quietBudget_.Grant(now);
    if (!queue_.Empty() || pacer_.FrameDue(now)) return 0;
    // A paced run ahead of its tempo is asked every step until it has waited.
    if (watch_.PaceWait(now) > 0) return 0;
    return grant;
  }
  void SkipQuietSteps(std::uint64_t steps) override { quietBudget_.Stepped(steps); }
  bool PrinterWrite(std::string_view bytes) override;
  std::uint64_t TimeOfDayMicros() override { return WallClockMicros(); }
  void SetRunPlan(const RunPlan& plan) override { watch_.SetRunPlan(plan); }
  void SetRunStatusSource(RunStatusSource source) override { watch_.SetStatusSource(source, MonotonicNanos()); }
  void SetPictureSaver(PictureSaver saver) override { saver_ = saver; }

  // A key from the page; F12, Ctrl+F12, Shift+F12 and Shift+F11 are the host's own (the old
  // programs never read them, while they read F9 as any key at the end picture).
  void Key(KeyEvent key) {
    if (TakeTempoKey(key)) return;
    if (key.ch == 0 && (key.scan == scan::kF12 || key.scan == scan::kCtrlF12 || key.scan == scan::kShiftF12)) {
      pictureAsked_ = true;
      plainPictureAsked_ = key.scan == scan::kCtrlF12;
      printAsked_ = key.scan == scan::kShiftF12;
    } else if (key.ch == 0 && key.scan == kMarksKey) {
      // The bodies' marks off and on while a picture shows, as in the desktop window.
      if (shown_.GraphicsShown()) {
        watch_.ToggleMarks();
        shown_.MarkDirty();
      }
    } else if (!(key.ch == 0 && key.scan == scan::kF11)) {
      queue_.Push(key);
    }
  }
  void AskPicture() {
    pictureAsked_ = true;
    plainPictureAsked_ = printAsked_ = false;
  }
  // The canvas's size in its own pixels, where the picture is drawn with the overlay.
  void SetView(int width, int height) {
    viewWidth_ = std::clamp(width, 0, kLargestView);
    viewHeight_ = std::clamp(height, 0, kLargestView);
    shown_.MarkDirty();
  }
  void SetBodyPlacesSource(BodyPlacesSource source) override { watch_.SetPlacesSource(source); }
  // What the programs' models hold now, without the overlay, as RGBA (for the page's tests).
  const std::vector<std::uint32_t>& ExactFrame(int& width, int& height);

 private:
  bool Changed() const { return shown_.Changed(text_, graphics_); }
  void Present();
  bool TakeTempoKey(KeyEvent key);
  void PaceRun(bool presented);
  void Yield(int milliseconds);
  void SavePictureIfAsked();
  void UpdateStatus();

  std::string name_;
  const TextScreen* text_ = nullptr;
  const Framebuffer* graphics_ = nullptr;
  Pacer pacer_;
  StepClock stepClock_;
  QuietBudget quietBudget_;
  StepDelay stepDelay_;  // the run's delays as wall time, the page's own time counted in
  KeyQueue queue_;
  ShownScreens shown_;  // what was presented last
  PictureSaver saver_ = nullptr;
  RunWatch watch_;  // the run's status, tempo (PgUp and PgDn during a run) and title, the marks
  StatusTitle& title_ = watch_.Title();
  const BodyPlaces& places_ = watch_.Places();
  bool pictureAsked_ = false;
  bool plainPictureAsked_ = false;  // Ctrl+F12: the picture without what the page adds
  bool printAsked_ = false;         // Shift+F12: the picture F12 saves, for the page to print
  std::string printJob_;  // code page 865 bytes of the printout being written
  int viewWidth_ = 0;       // the canvas, 0 until the page tells
  int viewHeight_ = 0;
  CanvasView view_;  // the picture as the canvas shows it
  std::vector<std::uint32_t> exact_;
  WebInput input_;
};

// Saved only at a presentation: a run may keep drawing back until one is due. F12 saves a picture
// as the page shows it, marks and status line included, at the whole factor the canvas shows it
// at; Ctrl+F12, and F12 on a text screen (which the page shows as it is), the plain picture.
void WebHost::SavePictureIfAsked() {
  if (!pictureAsked_) return;
  pictureAsked_ = false;
  const bool plain = plainPictureAsked_, print = printAsked_;
  plainPictureAsked_ = printAsked_ = false;
  if (!saver_) return;
  std::string note;
  const bool graphics = graphics_ && graphics_->graphicsMode;
  if (plain || !graphics || viewWidth_ <= 0 || viewHeight_ <= 0) {
    note = saver_(nullptr);
  } else {
    const std::string status = watch_.StatusSource() ? title_.Shown() : std::string();
    const WindowLayout layout =
        LayoutWindow(viewWidth_, viewHeight_, graphics_->width, graphics_->height, !status.empty());
    const Framebuffer view = ComposeWindowPicture(*graphics_, std::max(layout.picture.factor, 1), status,
                                                  places_.count > 0 ? &places_ : nullptr);
    note = saver_(&view);
  }
  title_.Note(note, MonotonicNanos());
  // The note names the saved file's whole path; the page offers that file for download, or
  // prints it.
  constexpr std::string_view kSaved = "gemt ";
  if (note.starts_with(kSaved)) vomber_js_picture_saved(note.substr(kSaved.size()).c_str(), print ? 1 : 0);
}

// The title and the status line under the picture: the same words, asked at presentations only.
void WebHost::UpdateStatus() {
  bool placesChanged = false;
  const auto title = watch_.Refresh(MonotonicNanos(), placesChanged);
  if (placesChanged) shown_.MarkDirty();
  if (!title) return;
  if (graphics_ && graphics_->graphicsMode) shown_.MarkDirty();  // the status line is in the picture
  const std::string prefix = name_ + " – ";
  const std::string line = title->starts_with(prefix) ? title->substr(prefix.size()) : std::string();
  vomber_js_status(title->c_str(), line.c_str());
}

// The next frame is due a frame period after this one even when nothing had changed: the page
// is drawn (and its status asked) at the frame rate, never once a step.
void WebHost::Present() {
  pacer_.ReleaseClock();
  stepClock_.Restart();  // no time read before the frame may stand after it
  SavePictureIfAsked();
  UpdateStatus();
  input_.Shown(graphics_, viewWidth_, viewHeight_, watch_.StatusSource() != nullptr, watch_.Phase());
  if (!Changed()) {
    pacer_.Presented(MonotonicNanos());
    return;
  }
  const bool graphics = graphics_ && graphics_->graphicsMode;
  if (graphics && viewWidth_ > 0 && viewHeight_ > 0) {
    const std::vector<RowSpan>& spans = view_.Compose(*graphics_, viewWidth_, viewHeight_,
                                                      watch_.StatusSource() ? title_.Shown() : std::string(),
                                                      places_.count > 0 ? &places_ : nullptr);
    vomber_js_present(reinterpret_cast<const std::uint8_t*>(view_.Pixels().data()), viewWidth_, viewHeight_,
                      spans.empty() ? nullptr : &spans.front().first, static_cast<int>(spans.size()));
  } else {
    view_.Forget();
    int width = 0, height = 0;
    const std::vector<std::uint32_t>& frame = ExactFrame(width, height);
    const RowSpan whole{0, height};
    if (width > 0) vomber_js_present(reinterpret_cast<const std::uint8_t*>(frame.data()), width, height, &whole.first, 1);
  }
  shown_.Presented(text_, graphics_, graphics);
  pacer_.Presented(MonotonicNanos());
}

const std::vector<std::uint32_t>& WebHost::ExactFrame(int& width, int& height) {
  width = height = 0;
  const bool graphics = graphics_ && graphics_->graphicsMode;
  if (graphics) {
    width = graphics_->width;
    height = graphics_->height;
    exact_.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < exact_.size(); ++i) exact_[i] = Rgba(graphics_->pixels[i]);
  } else if (text_) {
    const Framebuffer picture = font::TextScreenPicture(*text_);
    width = picture.width;
    height = picture.height;
    exact_.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < exact_.size(); ++i) exact_[i] = Rgba(picture.pixels[i]);
    // The cursor as the text mode showed it: the cell's two bottom rows in its colour.
    const int column = text_->cursorColumn, row = text_->cursorRow;
    if (column >= 1 && column <= kTextColumns && row >= 1 && row <= kTextRows) {
      const std::uint32_t colour = Rgba(text_->At(column, row).fg);
      for (int y = font::kTextCellHeight - 2; y < font::kTextCellHeight; ++y)
        for (int x = 0; x < font::kTextCellWidth; ++x)
          exact_[static_cast<std::size_t>((row - 1) * font::kTextCellHeight + y) * width +
                 (column - 1) * font::kTextCellWidth + x] = colour;
    }
  }
  return exact_;
}

// Gives the browser its turn: the page paints, and keys come in.
void WebHost::Yield(int milliseconds) {
  if (milliseconds > 0) {
    emscripten_sleep(static_cast<unsigned>(milliseconds));
  } else {
    vomber_js_yield();
  }
  stepClock_.Restart();
}

bool WebHost::KeyWaiting() {
  if (!queue_.Empty()) return true;
  const std::uint64_t now = pacer_.TakeClock(stepClock_.Now());
  const bool presented = pacer_.PollDue(now) && pacer_.FrameDue(now);
  if (presented) {
    // Once a frame: present and let the page run, which is when its keys arrive. What that
    // takes is owed to the run's delays.
    Present();
    Yield(0);
    stepDelay_.Spent(now, MonotonicNanos());
  }
  PaceRun(presented);
  return !queue_.Empty();
}

// The tempo keys are the host's while a run goes or is paused; elsewhere they are the program's.
bool WebHost::TakeTempoKey(KeyEvent key) {
  return watch_.TakeTempoKey(key, MonotonicNanos());
}

// A paced run ahead of its tempo waits here, giving the browser its turns, until the wall clock
// catches up or a key for the program comes.
void WebHost::PaceRun(bool presented) {
  bool waited = false;
  while (queue_.Empty()) {
    const int slice = watch_.PaceWaitSliceMs(waited ? MonotonicNanos() : stepClock_.Now(), kWaitSliceMs);
    if (slice == 0) break;
    waited = true;
    Yield(slice);
    if (presented) Present();
    else UpdateStatus();
  }
  if (waited) quietBudget_.Grant(MonotonicNanos());
}

KeyEvent WebHost::WaitKey() {
  // A wait for a key follows every save the programs make, so the files go to the browser's
  // storage here.
  vomber_js_sync_files();
  for (;;) {
    Present();
    input_.Drop();  // a screen that reads keys alone has no use for the pointer
    if (!queue_.Empty()) return queue_.Pop();
    Yield(kWaitSliceMs);
  }
}

InputEvent WebHost::WaitInput() {
  vomber_js_sync_files();
  for (;; Yield(kWaitSliceMs)) {
    Present();
    if (const auto point = input_.Take()) return {true, {}, *point};
    if (!queue_.Empty()) return {false, queue_.Pop(), {}};
  }
}

// A delay of a run's step lasts its time with the page's own counted in (step_delay.h): a frame
// only when one is due, and what drawing and a timer's late return take beyond the delay's end
// (the browser's timers wait 4 ms at least) taken off the next delays.
void WebHost::Delay(std::uint16_t milliseconds) {
  if (milliseconds == 0) {
    if (pacer_.FrameDue(pacer_.Clock(stepClock_.Now()))) {
      Present();
      Yield(0);
    }
    return;
  }
  std::uint64_t now = pacer_.TakeClock();
  const std::uint64_t end = stepDelay_.Begin(now, milliseconds);
  if (pacer_.FrameDue(now) || (milliseconds * 1'000'000ULL >= Pacer::kFramePeriod && Changed())) Present();
  now = MonotonicNanos();
  while (now < end) {
    const auto left = static_cast<int>((end - now + 999'999) / 1'000'000);
    Yield(left < kWaitSliceMs ? left : kWaitSliceMs);
    now = MonotonicNanos();
    if (pacer_.FrameDue(now) && Changed()) {
      Present();
      now = MonotonicNanos();
    }
  }
  stepDelay_.End(end, now);
}

// A job ends with its form feed: then the page offers it as text (printed or downloaded).
bool WebHost::PrinterWrite(std::string_view bytes) {
  printJob_.append(bytes);
  if (bytes.find('\f') == std::string_view::npos) return true;
  std::string text;
  for (const char c : Cp865ToUtf8(printJob_))
    if (c != '\r') text += c;
  printJob_.clear();
  vomber_js_printout(text.c_str());
  return true;
}

}  // namespace

std::unique_ptr<Host> CreateWebHost(std::string_view programName, std::optional<double> tempo) {
  return std::make_unique<WebHost>(programName, tempo);
}

bool PrepareWebDataFolder(const std::string& name, std::string& why) {
  if (!IsDirectory("/data") || !ChangeDirectory("/data")) {
    why = "the page's data folder is missing";
    return false;
  }
  return MakeSeededFolder("/data/" + name, "/shipped/" + name, why);
}

}  // namespace platform

// The page's keys and buttons.
extern "C" {
EMSCRIPTEN_KEEPALIVE void vomber_web_key(int ch, int scan) {
  if (platform::gHost)
    platform::gHost->Key(platform::KeyEvent{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(scan)});
}
// A typed character as Unicode; one without a code page 865 byte is dropped.
EMSCRIPTEN_KEEPALIVE void vomber_web_char(int unicode) {
  const int byte = platform::UnicodeToCp865(static_cast<char32_t>(unicode));
  if (byte > 0 && platform::gHost) platform::gHost->Key(platform::KeyEvent{static_cast<std::uint8_t>(byte), 0});
}
EMSCRIPTEN_KEEPALIVE void vomber_web_view(int width, int height) {
  platform::gViewWidth = width;
  platform::gViewHeight = height;
  if (platform::gHost) platform::gHost->SetView(width, height);
}
// The exact frame: its RGBA bytes, its size in the two ints at `size`.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vomber_web_exact_frame(int* size) {
  size[0] = size[1] = 0;
  if (!platform::gHost) return nullptr;
  return platform::gHost->ExactFrame(size[0], size[1]).data();
}
EMSCRIPTEN_KEEPALIVE void vomber_web_picture() {
  if (platform::gHost) platform::gHost->AskPicture();
}
}
