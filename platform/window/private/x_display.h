// The X server's connection as SDL's Xlib holds it: handlers that end the program quietly when
// the server goes away and let a lost focus race pass; the window's title as UTF-8. The only
// code that includes Xlib.
#pragma once

#include <string_view>

struct SDL_Window;

namespace platform {

// Installs the handlers in the Xlib that SDL loaded (nothing when none is loaded).
void WatchX11Display();

// True once the X server went away: the window must not be touched again on the way out.
bool X11DisplayLost();

// Sets an X window's title as UTF-8 (_NET_WM_NAME) and as Latin-1 (WM_NAME), whatever the
// locale; nothing on another video driver.
void SetX11WindowName(SDL_Window* window, std::string_view utf8);

}  // namespace platform
