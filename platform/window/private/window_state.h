// The desktop window's state behind DesktopWindow, shared by its drawing (window.cpp) and its
// events (window_events.cpp). Internal to the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/body_places.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/pointer.h"
#include "platform/window/overlay.h"
#include "platform/window/private/sdl_library.h"
#include "platform/window/window.h"

namespace platform {

// The text mode's cursor blinks about twice a second.
inline bool CursorBlinkOn() { return (MonotonicNanos() / 230'000'000) % 2 == 0; }

struct DesktopWindow::Impl {
  std::string title;
  char keypadSign = 0;  // the keypad's + or -, sent with its scan code: its text is dropped
  bool failed = false;  // SDL or the window could not be started: stays invisible
  bool visible = false;
  bool fullscreen = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // the framebuffer, one texel a pixel
  int textureWidth = 0;
  int textureHeight = 0;
  // The framebuffer at a whole factor, for the smooth last step; remade after each upload.
  SDL_Texture* scaled = nullptr;
  int scaledFactor = 0;
  bool scaledStale = true;
  // The framebuffer shrunk on the CPU for a window smaller than the picture.
  SDL_Texture* shrunk = nullptr;
  int shrunkWidth = 0;
  int shrunkHeight = 0;
  std::vector<std::uint32_t> shrunkPixels;
  // The overlay, and the rectangles it was last drawn as.
  std::string status;
  BodyPlaces places;
  std::vector<OverlayRect> rects;
  std::vector<SDL_Rect> batch;
  bool overlayStale = false;  // changed since the last render
  bool cursorShown = false;
  OverlayRect cursor;          // in the picture's pixels
  bool cursorLit = false;      // the blink's phase at the last render
  std::vector<Control> controls;  // the strip's buttons
  bool pointerOn = false;
  bool dragging = false;          // a press that hit no control is held
  SDL_FingerID finger = 0;        // the finger that drags, while one does
  bool fingerDown = false;
  bool closeAsked = false;
  const Framebuffer* last = nullptr;  // owned by the graphics model, outlives our use
  std::uint64_t uploadedVersion = 0;
  bool uploaded = false;

  // The strip is there with a status line or controls.
  bool HasStrip() const { return !status.empty() || !controls.empty(); }
  // The layout in the window as it is now; empty before the first picture.
  WindowLayout CurrentLayout() const;
  // A press, move or release at a point of the window in the renderer's pixels.
  void Pointer(PointerEvent::Kind kind, double x, double y, std::vector<KeyEvent>& keys,
               std::vector<PointerEvent>* pointers);
  // The window grown or shrunk by the strip when it came or went at the picture's own size.
  void FollowStrip(bool hadStrip);
  bool Create();
  bool EnsureTexture(int width, int height);
  void Upload(const Framebuffer& framebuffer);
  void Render();
  bool RenderScaled(int factor);
  bool RenderShrunk(const SDL_Rect& target);
  void RenderOverlay(const WindowLayout& layout);
  void ToggleFullscreen();
  void Destroy();
};

}  // namespace platform
