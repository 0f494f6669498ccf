// Xlib's error handlers for the window's connection. Xlib's own print on the terminal and end the
// program; these end it quietly when the server is gone and let a lost focus race pass. SDL loads
// Xlib itself, so the handler setters are looked up in the library already loaded.
#include "platform/window/private/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <cstdlib>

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

}  // namespace platform
