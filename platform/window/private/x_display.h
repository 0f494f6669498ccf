// The X server's connection as SDL's Xlib holds it: handlers that end the program quietly when
// the server goes away and let a lost focus race pass. The only code that includes Xlib.
#pragma once

namespace platform {

// Installs the handlers in the Xlib that SDL loaded (nothing when none is loaded).
void WatchX11Display();

// True once the X server went away: the window must not be touched again on the way out.
bool X11DisplayLost();

}  // namespace platform
