// The desktop window through SDL2: the framebuffer filling the window at its own aspect (sharp
// scaling, or shrunk keeping every lit pixel), the overlay drawn at the window's resolution.
// SDL's and the graphics stack's chatter on stderr is kept off the terminal while SDL starts.
// The window's events are in window_events.cpp, the X server's handlers in x_display.cpp.
#include "platform/window/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/overlay.h"
#include "platform/window/picture_fit.h"
#include "platform/window/strip_controls.h"
#include "platform/window/window_icon.h"
#include "platform/window/private/window_state.h"
#include "platform/window/private/x_display.h"

namespace platform {

using sdl::Sdl;

namespace {

// Points stderr at /dev/null for its lifetime.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

void SilentLog(void*, int, SDL_LogPriority, const char*) {}

// Starts SDL's video quietly; true when it runs on a driver that shows something to a person.
bool StartVideo() {
  if (!sdl::Load()) return false;
  if (Sdl().WasInit(SDL_INIT_VIDEO)) return true;
  Sdl().LogSetOutputFunction(SilentLog, nullptr);
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the host handles Ctrl+C and friends
  Sdl().SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  Sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  QuietStderr quiet;
  if (Sdl().Init(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = Sdl().GetCurrentVideoDriver();
  const bool real = driver && (std::strcmp(driver, "x11") == 0 ||
                               std::strcmp(driver, "wayland") == 0 ||
                               std::strcmp(driver, "KMSDRM") == 0);
  if (!real) Sdl().Quit();
  if (real && std::strcmp(driver, "x11") == 0) WatchX11Display();
  return real;
}

// A close request still queued from before the window was hidden is stale once it shows again.
int DropCloseRequests(void*, SDL_Event* event) {
  return !(event->type == SDL_QUIT ||
           (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE));
}

// The project's icon, for the window list and the task bar.
void SetIcon(SDL_Window* window) {
  constexpr int kIconSize = 64;
  std::vector<std::uint32_t> pixels = WindowIconPixels(kIconSize);
  SDL_Surface* icon = Sdl().CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32, kIconSize * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  Sdl().SetWindowIcon(window, icon);
  Sdl().FreeSurface(icon);
}

}  // namespace

bool DesktopWindow::Impl::Create() {
  if (window) return true;
  if (failed) return false;
  QuietStderr quiet;  // the GL stack may talk on stderr while it loads
  const Rect size = WindowSizeFor(640, 480, 1, HasStrip());
  window = Sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window) renderer = Sdl().CreateRenderer(window, -1, 0);
  if (!window || !renderer) {
    Destroy();
    failed = true;
    return false;
  }
  Sdl().StartTextInput();
  SetX11WindowName(window, title);
  SetIcon(window);
  return true;
}

void DesktopWindow::Impl::Destroy() {
  if (shrunk) Sdl().DestroyTexture(shrunk);
  if (scaled) Sdl().DestroyTexture(scaled);
  if (texture) Sdl().DestroyTexture(texture);
  if (renderer) Sdl().DestroyRenderer(renderer);
  if (window) Sdl().DestroyWindow(window);
  texture = nullptr;
  scaled = nullptr;
  shrunk = nullptr;
  scaledFactor = 0;
  shrunkWidth = shrunkHeight = 0;
  renderer = nullptr;
  window = nullptr;
  visible = false;
}

// A texture of the framebuffer's size; a first one larger than the graphics mode's 640x480 also
// sets the window to its size, so that the picture starts unscaled. A smaller one (the text
// screen's 640x400) keeps the graphics mode's window, so that going between them never resizes.
bool DesktopWindow::Impl::EnsureTexture(int width, int height) {
  if (texture && width == textureWidth && height == textureHeight) return true;
  if (texture) Sdl().DestroyTexture(texture);
  const bool first = textureWidth == 0;
  texture = Sdl().CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              width, height);
  if (!texture) return false;
  Sdl().SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  if (first && (width > 640 || height > 480)) {
    const Rect size = WindowSizeFor(width, height, 1, HasStrip());
    Sdl().SetWindowSize(window, size.w, size.h);
  }
  textureWidth = width;
  textureHeight = height;
  uploaded = false;
  return true;
}

// Colour indices to RGB, straight into the texture's memory.
void DesktopWindow::Impl::Upload(const Framebuffer& fb) {
  if (fb.width <= 0 || fb.height <= 0 ||
      fb.pixels.size() < static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height)) {
    return;
  }
  if (!EnsureTexture(fb.width, fb.height)) return;
  void* memory = nullptr;
  int pitch = 0;
  if (Sdl().LockTexture(texture, nullptr, &memory, &pitch) != 0) return;
  const std::uint8_t* source = fb.pixels.data();
  for (int y = 0; y < fb.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(memory) + y * pitch);
    for (int x = 0; x < fb.width; ++x) row[x] = 0xFF000000u | kPalette[*source++ & 15];
  }
  Sdl().UnlockTexture(texture);
  uploadedVersion = fb.version;
  uploaded = true;
  scaledStale = true;
}

// ---- Scaling ----------------------------------------------------------------------------------

// The picture as large as fits at its own aspect, centred: pixels repeated by the largest whole
// factor that fits (exactly the picture at whole factors), then smoothed to the final size, so
// that 1-pixel lines and the 8x8 texts stay crisp on a projector. Smaller than the picture it is
// shrunk so that every lit pixel stays visible.
void DesktopWindow::Impl::Render() {
  if (!renderer) return;
  int width = 0;
  int height = 0;
  const bool ready = texture && uploaded && Sdl().GetRendererOutputSize(renderer, &width, &height) == 0;
  const WindowLayout layout =
      ready ? LayoutWindow(width, height, textureWidth, textureHeight, HasStrip()) : WindowLayout{};
  const PictureFit& fit = layout.picture;
  const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  // The whole-factor picture is drawn before the window's own target is cleared, since drawing
  // into another target may leave the window's contents undefined.
  const bool viaScaled = ready && fit.factor > 0 &&
                         (fit.width != textureWidth * fit.factor || fit.height != textureHeight * fit.factor) &&
                         RenderScaled(fit.factor);
  Sdl().SetRenderDrawColor(renderer, 0, 0, 0, 255);
  Sdl().RenderClear(renderer);
  if (viaScaled) {
    Sdl().RenderCopy(renderer, scaled, nullptr, &target);
  } else if (ready && (fit.factor > 0 || !RenderShrunk(target))) {
    Sdl().RenderCopy(renderer, texture, nullptr, &target);
  }
  if (ready) RenderOverlay(layout);
  overlayStale = false;
  Sdl().RenderPresent(renderer);
}

// The status line and the bodies' marks, runs of one colour in one call.
void DesktopWindow::Impl::RenderOverlay(const WindowLayout& layout) {
  rects.clear();
  if (places.count > 0) AddBodyMarks(layout, textureWidth, textureHeight, places, rects);
  AddStrip(LayoutStrip(layout, controls), layout.textScale, status, rects);
  cursorLit = cursorShown && CursorBlinkOn();
  if (cursorLit && textureWidth > 0 && textureHeight > 0) {
    const PictureFit& fit = layout.picture;
    const int x0 = fit.x + cursor.x * fit.width / textureWidth;
    const int y0 = fit.y + cursor.y * fit.height / textureHeight;
    const int x1 = fit.x + (cursor.x + cursor.w) * fit.width / textureWidth;
    const int y1 = fit.y + (cursor.y + cursor.h) * fit.height / textureHeight;
    rects.push_back({x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1), cursor.rgb});
  }
  for (std::size_t i = 0; i < rects.size();) {
    const std::uint32_t rgb = rects[i].rgb;
    batch.clear();
    for (; i < rects.size() && rects[i].rgb == rgb; ++i) batch.push_back({rects[i].x, rects[i].y, rects[i].w, rects[i].h});
    Sdl().SetRenderDrawColor(renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), 255);
    Sdl().RenderFillRects(renderer, batch.data(), static_cast<int>(batch.size()));
  }
}

// Brings the whole-factor texture up to date; false where the renderer cannot draw into one.
bool DesktopWindow::Impl::RenderScaled(int factor) {
  if (!scaled || factor != scaledFactor) {
    if (scaled) Sdl().DestroyTexture(scaled);
    scaled = Sdl().CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               textureWidth * factor, textureHeight * factor);
    scaledFactor = scaled ? factor : 0;
    if (!scaled) return false;
    Sdl().SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
    scaledStale = true;
  }
  if (!scaledStale) return true;
  if (Sdl().SetRenderTarget(renderer, scaled) != 0) return false;
  Sdl().RenderCopy(renderer, texture, nullptr, nullptr);
  Sdl().SetRenderTarget(renderer, nullptr);
  scaledStale = false;
  return true;
}

// The framebuffer shrunk to the target's size on the CPU.
bool DesktopWindow::Impl::RenderShrunk(const SDL_Rect& target) {
  if (!last || target.w <= 0 || target.h <= 0 || last->width != textureWidth ||
      last->height != textureHeight) {
    return false;
  }
  if (!shrunk || shrunkWidth != target.w || shrunkHeight != target.h) {
    if (shrunk) Sdl().DestroyTexture(shrunk);
    shrunk = Sdl().CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               target.w, target.h);
    shrunkWidth = shrunk ? target.w : 0;
    shrunkHeight = shrunk ? target.h : 0;
    if (!shrunk) return false;
    Sdl().SetTextureScaleMode(shrunk, SDL_ScaleModeNearest);
  }
  ShrinkPicture(*last, target.w, target.h, shrunkPixels);
  Sdl().UpdateTexture(shrunk, nullptr, shrunkPixels.data(), target.w * 4);
  Sdl().RenderCopy(renderer, shrunk, nullptr, &target);
  return true;
}

bool DesktopWindow::Probe() { return StartVideo(); }

DesktopWindow::DesktopWindow(std::string_view utf8Title) : impl_(std::make_unique<Impl>()) {
  impl_->title = std::string(utf8Title);
  impl_->failed = !StartVideo();
}

DesktopWindow::~DesktopWindow() {
  if (X11DisplayLost() || !sdl::Load()) return;
  impl_->Destroy();
  if (Sdl().WasInit(SDL_INIT_VIDEO)) Sdl().Quit();
}

void DesktopWindow::Show() {
  if (!impl_->Create()) return;
  Sdl().PumpEvents();
  Sdl().FilterEvents(DropCloseRequests, nullptr);
  Sdl().ShowWindow(impl_->window);
  Sdl().RaiseWindow(impl_->window);
  Sdl().SetWindowInputFocus(impl_->window);  // without a window manager nobody else gives it
  impl_->visible = true;
  impl_->Render();
}

void DesktopWindow::Hide() {
  if (!impl_->window) return;
  Sdl().HideWindow(impl_->window);
  impl_->visible = false;
}

bool DesktopWindow::Visible() const { return impl_->visible; }

void DesktopWindow::SetCursor(bool shown, int x, int y, int width, int height, std::uint8_t colour) {
  const OverlayRect box{x, y, width, height, kPalette[colour & 15]};
  if (shown == impl_->cursorShown && (!shown || box == impl_->cursor)) return;
  impl_->cursorShown = shown;
  impl_->cursor = box;
  impl_->overlayStale = true;
}

int DesktopWindow::PictureFactor() const {
  int width = 0, height = 0;
  if (!impl_->renderer || impl_->textureWidth <= 0 ||
      Sdl().GetRendererOutputSize(impl_->renderer, &width, &height) != 0) {
    return 1;
  }
  const WindowLayout layout =
      LayoutWindow(width, height, impl_->textureWidth, impl_->textureHeight, impl_->HasStrip());
  return std::max(layout.picture.factor, 1);
}

bool DesktopWindow::TakeCloseRequest() {
  const bool asked = impl_->closeAsked;
  impl_->closeAsked = false;
  return asked;
}

bool DesktopWindow::Failed() const { return impl_->failed; }

bool DesktopWindow::Fullscreen() const { return impl_->fullscreen; }

void DesktopWindow::SetTitle(std::string_view utf8Title) {
  if (impl_->title == utf8Title) return;
  impl_->title = std::string(utf8Title);
  if (!impl_->window) return;
  Sdl().SetWindowTitle(impl_->window, impl_->title.c_str());
  SetX11WindowName(impl_->window, impl_->title);
}

void DesktopWindow::SetOverlay(std::string_view statusUtf8, const BodyPlaces* places) {
  const BodyPlaces none;
  const BodyPlaces& wanted = places ? *places : none;
  if (impl_->status == statusUtf8 && impl_->places == wanted) return;
  const bool hadStrip = impl_->HasStrip();
  impl_->status = std::string(statusUtf8);
  impl_->places = wanted;
  impl_->FollowStrip(hadStrip);
  impl_->overlayStale = true;
}

void DesktopWindow::SetControls(std::vector<Control> controls) {
  if (impl_->controls == controls) return;
  const bool hadStrip = impl_->HasStrip();
  impl_->controls = std::move(controls);
  impl_->FollowStrip(hadStrip);
  impl_->overlayStale = true;
}

// A window made before it had a strip grows by the strip at the picture's own size, and shrinks
// back when it goes.
void DesktopWindow::Impl::FollowStrip(bool hadStrip) {
  const bool strip = HasStrip();
  if (strip == hadStrip || !window || fullscreen || textureWidth <= 0) return;
  int w = 0, h = 0;
  Sdl().GetWindowSize(window, &w, &h);
  const Rect plain = WindowSizeFor(textureWidth, textureHeight, 1, false);
  const Rect with = WindowSizeFor(textureWidth, textureHeight, 1, true);
  if (w == plain.w && h == plain.h && strip) Sdl().SetWindowSize(window, with.w, with.h);
  if (w == with.w && h == with.h && !strip) Sdl().SetWindowSize(window, plain.w, plain.h);
}

WindowLayout DesktopWindow::Impl::CurrentLayout() const {
  int width = 0, height = 0;
  if (!renderer || !texture || textureWidth <= 0 || Sdl().GetRendererOutputSize(renderer, &width, &height) != 0) {
    return {};
  }
  return LayoutWindow(width, height, textureWidth, textureHeight, HasStrip());
}

void DesktopWindow::Present(const Framebuffer& framebuffer) {
  if (!impl_->window) return;
  const bool changed = !impl_->uploaded || impl_->last != &framebuffer ||
                       framebuffer.version != impl_->uploadedVersion ||
                       framebuffer.width != impl_->textureWidth ||
                       framebuffer.height != impl_->textureHeight;
  impl_->last = &framebuffer;
  if (changed) impl_->Upload(framebuffer);
  if (changed || impl_->overlayStale) impl_->Render();
}

}  // namespace platform
