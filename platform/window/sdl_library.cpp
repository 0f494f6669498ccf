// SDL 2 opened at need: the library by its soname, each function by name into the table. The
// handle is kept for the life of the process: SDL's threads and atexit handlers outlive any use.
#include "platform/window/private/sdl_library.h"

#include <dlfcn.h>

namespace platform::sdl {
namespace {

Library gLibrary;

bool Open() {
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  bool all = true;
#define VOMBER_SDL_FIND(name)                                                            \
  gLibrary.name = reinterpret_cast<decltype(gLibrary.name)>(dlsym(handle, "SDL_" #name)); \
  all = all && gLibrary.name != nullptr;
  VOMBER_SDL_FUNCTIONS(VOMBER_SDL_FIND)
  VOMBER_SDL_FIND(GetWindowWMInfo)
#undef VOMBER_SDL_FIND
  if (!all) {
    gLibrary = Library{};
    dlclose(handle);
  }
  return all;
}

}  // namespace

bool Load() {
  static const bool loaded = Open();
  return loaded;
}

const Library& Sdl() { return gLibrary; }

}  // namespace platform::sdl
