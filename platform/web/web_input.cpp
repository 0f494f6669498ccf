// The page's pointer and controls: see web_input.h. The page's side is web/site/touch.js.
#include "platform/web/web_input.h"

#include <emscripten.h>

#include "platform/hosts/run_controls.h"
#include "platform/window/overlay.h"
#include "platform/window/strip_controls.h"

// The page's side; each is a no-op when the page has not set the hook (node, a test page).
// Controls as lines of "label TAB ch TAB scan".
EM_JS(void, vomber_js_controls, (const char* lines), {
  if (Module.vomberControls) Module.vomberControls(UTF8ToString(lines));
});
EM_JS(void, vomber_js_pointer, (int on), {
  if (Module.vomberPointer) Module.vomberPointer(on !== 0);
});

namespace platform {
namespace {

constexpr std::size_t kMostWaiting = 256;
WebInput* gInput = nullptr;

}  // namespace

WebInput::WebInput() { gInput = this; }
WebInput::~WebInput() {
  if (gInput == this) gInput = nullptr;
}

void WebInput::EnablePointer(bool on) {
  if (on == pointerOn_) return;
  pointerOn_ = on;
  if (!on) waiting_.clear();
  vomber_js_pointer(on ? 1 : 0);
}

// The picture's place as the host composes the canvas (web_host.cpp, ComposeView).
void WebInput::Shown(const Framebuffer* graphics, int viewWidth, int viewHeight, bool strip,
                     std::optional<RunPhase> phase) {
  const bool picture = graphics && graphics->graphicsMode && viewWidth > 0 && viewHeight > 0;
  fit_ = picture ? LayoutWindow(viewWidth, viewHeight, graphics->width, graphics->height, strip).picture : PictureFit{};
  pictureWidth_ = picture ? graphics->width : 0;
  pictureHeight_ = picture ? graphics->height : 0;
  if (!picture) phase = std::nullopt;
  std::string lines;
  for (const Control& control : ShownControls(program_, phase, ControlLabels::Words)) {
    lines += control.label + '\t' + std::to_string(control.key.ch) + '\t' + std::to_string(control.key.scan) + '\n';
  }
  if (lines == published_) return;
  published_ = lines;
  vomber_js_controls(lines.c_str());
}

bool WebInput::Pointer(int kind, double x, double y) {
  if (!pointerOn_ || kind < 0 || kind > 2 || fit_.width <= 0) return false;
  const PointerEvent event =
      PicturePoint(fit_, pictureWidth_, pictureHeight_, x, y, static_cast<PointerEvent::Kind>(kind));
  QueuePointer(waiting_, event, kMostWaiting);
  return true;
}

std::optional<PointerEvent> WebInput::Take() {
  if (waiting_.empty()) return std::nullopt;
  const PointerEvent event = waiting_.front();
  waiting_.pop_front();
  return event;
}

}  // namespace platform

extern "C" {
// The canvas's pointer: 1 when the host took the event.
EMSCRIPTEN_KEEPALIVE int vomber_web_pointer(int kind, double x, double y) {
  return platform::gInput && platform::gInput->Pointer(kind, x, y) ? 1 : 0;
}
}
