// Xlib's error handlers for the window's connection, and the window's name as UTF-8. Xlib's own
// handlers print on the terminal and end the program; these end it quietly when the server is
// gone and let a lost focus race pass. SDL loads Xlib itself, so the functions are looked up in
// the library already loaded.
#include "platform/window/private/x_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <type_traits>

#include "platform/window/private/sdl_library.h"

namespace platform {
namespace {

// The X server went away (the session ended, a forwarded connection dropped). Xlib cannot go on
// after this, so the program ends; SDL is left alone on the way out, since every X call on the
// dead connection would wait forever.
bool gDisplayLost = false;
int OnDisplayLost(void*) {
  gDisplayLost = true;
  std::exit(1);
}

// A focus request can lose a race with the window manager (the window is reparented or not yet
// viewable when it arrives) and the server answers BadMatch. Xlib's default handler ends the
// program for any protocol error; this one lets that one pass and hands every other error on.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler gOtherErrors = nullptr;
int OnProtocolError(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SetInputFocus) return 0;
  return gOtherErrors ? gOtherErrors(display, error) : 0;
}

}  // namespace

void WatchX11Display() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using IoHandler = int (*)(void*);
  using SetIoHandler = IoHandler (*)(IoHandler);
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetIoHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(OnDisplayLost);
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    gOtherErrors = set(OnProtocolError);
    if (gOtherErrors == OnProtocolError) gOtherErrors = nullptr;
  }
  dlclose(xlib);
}

bool X11DisplayLost() { return gDisplayLost; }

// SDL writes the title through the C library's locale: in the C locale, as a program started from
// the desktop has it, _NET_WM_NAME is left out and WM_NAME gets the UTF-8 bytes as Latin-1. So
// the title goes in here as it is: UTF-8 in _NET_WM_NAME, Latin-1 ('?' for the rest) in WM_NAME.
static_assert(std::is_same_v<decltype(&::SDL_GetWindowWMInfo), decltype(sdl::Library::GetWindowWMInfo)>);

void SetX11WindowName(SDL_Window* sdlWindow, std::string_view utf8) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (sdl::Sdl().GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* const display = info.info.x11.display;
  const Window window = info.info.x11.window;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
  using Flush = int (*)(Display*);
  const auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
  const auto change = reinterpret_cast<ChangeProperty>(dlsym(xlib, "XChangeProperty"));
  const auto flush = reinterpret_cast<Flush>(dlsym(xlib, "XFlush"));
  if (intern && change && flush && display && window) {
    Display* const x = display;
    std::string latin1;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = s + utf8.size();
    while (s < end) {
      unsigned c = *s;
      int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
      if (more > 0) c &= 0x3Fu >> more;
      ++s;
      for (; more > 0 && s < end && (*s & 0xC0) == 0x80; --more, ++s) c = (c << 6) | (*s & 0x3Fu);
      latin1 += more == 0 && c < 0x100 && (c >= 0x20 && (c < 0x7F || c >= 0xA0)) ? static_cast<char>(c) : '?';
    }
    const auto bytes = [](const std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); };
    change(x, window, intern(x, "_NET_WM_NAME", False), intern(x, "UTF8_STRING", False), 8, PropModeReplace,
           bytes(utf8), static_cast<int>(utf8.size()));
    change(x, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes(latin1), static_cast<int>(latin1.size()));
    flush(x);
  }
  dlclose(xlib);
}

}  // namespace platform
