// SDL 2 as the window loads it: libSDL2-2.0.so.0 is opened with dlopen the first time a window
// may be wanted, so that a run that never opens one (a batch run, a terminal session) never
// loads SDL and the sound, Wayland and codec libraries it brings. The system's SDL headers give
// the types and the functions' signatures; the table below holds the functions the window uses.
// Internal to the window.
#pragma once

#include <SDL.h>

// SDL_syswm.h brings Xlib's macros; only x_display.cpp includes it.
struct SDL_SysWMinfo;

namespace platform::sdl {

#define VOMBER_SDL_FUNCTIONS(X)                                                                  \
  X(WasInit) X(Init) X(Quit) X(SetHint) X(LogSetOutputFunction) X(GetCurrentVideoDriver)        \
  X(CreateWindow) X(DestroyWindow) X(ShowWindow) X(HideWindow) X(RaiseWindow)                     \
  X(SetWindowInputFocus) X(SetWindowTitle) X(SetWindowSize) X(GetWindowSize)                      \
  X(SetWindowFullscreen) X(SetWindowIcon) X(CreateRGBSurfaceWithFormatFrom)    \
  X(FreeSurface) X(CreateRenderer) X(DestroyRenderer) X(GetRendererOutputSize) X(CreateTexture)   \
  X(DestroyTexture) X(SetTextureScaleMode) X(LockTexture) X(UnlockTexture) X(UpdateTexture)       \
  X(SetRenderTarget) X(SetRenderDrawColor) X(RenderClear) X(RenderCopy) X(RenderFillRects)        \
  X(RenderPresent) X(PumpEvents) X(PollEvent) X(FilterEvents) X(StartTextInput)

struct Library {
#define VOMBER_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  VOMBER_SDL_FUNCTIONS(VOMBER_SDL_POINTER)
#undef VOMBER_SDL_POINTER
  SDL_bool (*GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// Opens the library and finds every function, once; false when SDL 2 is not on this system (or
// lacks one of them), and then the window is never there.
bool Load();

// The functions; only after Load() said true.
const Library& Sdl();

}  // namespace platform::sdl
