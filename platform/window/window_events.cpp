// The desktop window's events: keys turned into old key codes (text input as code page 865, the
// keypad told from the main keyboard), fullscreen on F11 or Alt+Enter, the close request, the
// mouse's and fingers' presses on the strip's controls and drags over the picture, and the
// redraws that a resize, an expose, a lost render target or the cursor's blink ask for.

#include <vector>

#include "platform/cp865.h"
#include "platform/keys.h"
#include "platform/window/strip_controls.h"
#include "platform/window/private/window_state.h"
#include "platform/window/window.h"

namespace platform {

using sdl::Sdl;

namespace {

// Old key code of a key without text, or nothing (ch 0, scan 0).
KeyEvent KeyWithoutText(const SDL_Keysym& key) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  if (ctrl && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    return {static_cast<std::uint8_t>(key.sym - SDLK_a + 1), 0};
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
    return {0, static_cast<std::uint8_t>(scan::kF1 + (key.sym - SDLK_F1))};
  }
  if (key.sym == SDLK_F12) {
    if ((key.mod & KMOD_SHIFT) != 0) return {0, scan::kShiftF12};
    return {0, (key.mod & KMOD_CTRL) != 0 ? scan::kCtrlF12 : scan::kF12};
  }
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {key::kEnter, 0};
    case SDLK_ESCAPE: return {key::kEscape, 0};
    case SDLK_BACKSPACE: return {key::kBackspace, 0};
    case SDLK_TAB: return {key::kTab, 0};
    case SDLK_HOME: return {0, scan::kHome};
    case SDLK_UP: return {0, scan::kUp};
    case SDLK_PAGEUP: return {0, scan::kPgUp};
    case SDLK_LEFT: return {0, scan::kLeft};
    case SDLK_RIGHT: return {0, scan::kRight};
    case SDLK_END: return {0, scan::kEnd};
    case SDLK_DOWN: return {0, scan::kDown};
    case SDLK_PAGEDOWN: return {0, scan::kPgDn};
    case SDLK_INSERT: return {0, scan::kIns};
    case SDLK_DELETE: return {0, scan::kDel};
    default: return {0, 0};
  }
}

// The keypad's arrows and editing keys; with Num Lock the same keys type digits instead, which
// shows as text right after the key.
KeyEvent KeypadKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7: return {0, scan::kHome};
    case SDLK_KP_8: return {0, scan::kUp};
    case SDLK_KP_9: return {0, scan::kPgUp};
    case SDLK_KP_4: return {0, scan::kLeft};
    case SDLK_KP_6: return {0, scan::kRight};
    case SDLK_KP_1: return {0, scan::kEnd};
    case SDLK_KP_2: return {0, scan::kDown};
    case SDLK_KP_3: return {0, scan::kPgDn};
    case SDLK_KP_0: return {0, scan::kIns};
    case SDLK_KP_PERIOD: return {0, scan::kDel};
    default: return {0, 0};
  }
}

// Appends the code page 865 bytes of UTF-8 text; characters without one, and those that would
// read as control codes, are dropped.
void AppendText(const char* utf8, std::vector<KeyEvent>& keys) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s) {
    char32_t c = *s;
    int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more > 0) c &= 0x3F >> more;
    ++s;
    for (; more > 0 && (*s & 0xC0) == 0x80; --more, ++s) c = (c << 6) | (*s & 0x3F);
    if (more != 0) continue;  // a broken sequence
    const int byte = UnicodeToCp865(c);
    if (byte >= 32 && byte != 127) keys.push_back({static_cast<std::uint8_t>(byte), 0});
  }
}

}  // namespace

// A press on a control is its key and nothing else; with the pointer on, a press elsewhere off
// the strip begins a drag whose moves and release follow, in the picture's pixels.
void DesktopWindow::Impl::Pointer(PointerEvent::Kind kind, double x, double y, std::vector<KeyEvent>& keys,
                                  std::vector<PointerEvent>* pointers) {
  const WindowLayout layout = CurrentLayout();
  if (kind == PointerEvent::Kind::Down) {
    dragging = false;
    if (const auto key = ControlAt(LayoutStrip(layout, controls), static_cast<int>(x), static_cast<int>(y))) {
      keys.push_back(*key);
      return;
    }
    // The strip is no part of the picture: a press there beside the controls is nothing.
    const Rect& strip = layout.strip;
    const bool inStrip = x >= strip.x && x < strip.x + strip.w && y >= strip.y && y < strip.y + strip.h;
    dragging = pointerOn && pointers != nullptr && layout.picture.width > 0 && !inStrip;
  }
  if (!dragging || !pointerOn || pointers == nullptr) return;
  const PointerEvent event = PicturePoint(layout.picture, textureWidth, textureHeight, x, y, kind);
  if (kind == PointerEvent::Kind::Move && !pointers->empty() && pointers->back().kind == PointerEvent::Kind::Move) {
    pointers->back() = event;
  } else {
    pointers->push_back(event);
  }
  if (kind == PointerEvent::Kind::Up) dragging = false;
}

void DesktopWindow::EnablePointer(bool on) {
  impl_->pointerOn = on;
  if (!on) impl_->dragging = impl_->fingerDown = false;
}

void DesktopWindow::Impl::ToggleFullscreen() {
  if (!window) return;
  const bool want = !fullscreen;
  if (Sdl().SetWindowFullscreen(window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = want;
}

void DesktopWindow::PumpEvents(std::vector<KeyEvent>& keys, std::vector<PointerEvent>* pointers) {
  if (!impl_->window) return;
  // The mouse's window coordinates in the renderer's pixels (more of them on a high-density
  // screen); a finger's come as fractions of the window. Asked only when the pointer moves.
  const auto output = [&](double& sx, double& sy, int& width, int& height) {
    int windowWidth = 0, windowHeight = 0;
    Sdl().GetWindowSize(impl_->window, &windowWidth, &windowHeight);
    width = windowWidth;
    height = windowHeight;
    if (impl_->renderer) Sdl().GetRendererOutputSize(impl_->renderer, &width, &height);
    sx = windowWidth > 0 ? static_cast<double>(width) / windowWidth : 1.0;
    sy = windowHeight > 0 ? static_cast<double>(height) / windowHeight : 1.0;
  };
  // A mouse at window pixel (x, y) is at that pixel's middle.
  const auto mouse = [&](PointerEvent::Kind kind, int x, int y) {
    double sx = 1, sy = 1;
    int width = 0, height = 0;
    output(sx, sy, width, height);
    impl_->Pointer(kind, (x + 0.5) * sx, (y + 0.5) * sy, keys, pointers);
  };
  const auto finger = [&](PointerEvent::Kind kind, const SDL_TouchFingerEvent& f) {
    if (kind == PointerEvent::Kind::Down) {
      if (impl_->fingerDown) return;  // a second finger takes no part
      impl_->fingerDown = true;
      impl_->finger = f.fingerId;
    } else if (!impl_->fingerDown || f.fingerId != impl_->finger) {
      return;
    }
    if (kind == PointerEvent::Kind::Up) impl_->fingerDown = false;
    double sx = 1, sy = 1;
    int width = 0, height = 0;
    output(sx, sy, width, height);
    impl_->Pointer(kind, f.x * width, f.y * height, keys, pointers);
  };
  bool close = false;
  bool redraw = false;
  KeyEvent keypad;  // a keypad key, an arrow unless its digit follows as text
  char& keypadSign = impl_->keypadSign;
  SDL_Event event;
  while (Sdl().PollEvent(&event)) {
    if (event.type == SDL_TEXTINPUT) {
      keypad = {};
    } else if (keypad.scan != 0) {
      keys.push_back(keypad);
      keypad = {};
    }
    switch (event.type) {
      case SDL_TEXTINPUT:
        if (keypadSign != 0 && event.text.text[0] == keypadSign && event.text.text[1] == 0) {
          keypadSign = 0;
          break;
        }
        keypadSign = 0;
        AppendText(event.text.text, keys);
        break;
      case SDL_KEYDOWN:
        // Shift+F11 is the host's key for the bodies' marks; a held key toggles once.
        if (event.key.keysym.sym == SDLK_F11 && (event.key.keysym.mod & KMOD_SHIFT) != 0) {
          if (!event.key.repeat) keys.push_back({0, scan::kShiftF11});
          break;
        }
        // Ctrl+F11 opens the programs' set-up view from their main menus.
        if (event.key.keysym.sym == SDLK_F11 && (event.key.keysym.mod & KMOD_CTRL) != 0) {
          if (!event.key.repeat) keys.push_back({0, scan::kCtrlF11});
          break;
        }
        // Fullscreen is the window's own business; a held key toggles once.
        if (event.key.keysym.sym == SDLK_F11 ||
            (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)) {
          if (!event.key.repeat) impl_->ToggleFullscreen();
          break;
        }
        if (event.key.keysym.sym == SDLK_F12 && event.key.repeat) break;
        // The character with the old keypad scan code, so that the host can tell it from the
        // main keyboard's; the program reads the character as always.
        if (event.key.keysym.sym == SDLK_KP_PLUS || event.key.keysym.sym == SDLK_KP_MINUS) {
          keypadSign = event.key.keysym.sym == SDLK_KP_PLUS ? '+' : '-';
          keys.push_back({static_cast<std::uint8_t>(keypadSign),
                          static_cast<std::uint8_t>(keypadSign == '+' ? 78 : 74)});
          break;
        }
        if (const KeyEvent key = KeyWithoutText(event.key.keysym); key.ch != 0 || key.scan != 0) {
          keys.push_back(key);
        } else {
          keypad = KeypadKey(event.key.keysym.sym);
        }
        break;
      // The mouse events SDL makes of a touch are left out: the finger's own come too.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        mouse(event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, event.button.x,
              event.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || (event.motion.state & SDL_BUTTON_LMASK) == 0) break;
        mouse(PointerEvent::Kind::Move, event.motion.x, event.motion.y);
        break;
      case SDL_FINGERDOWN: finger(PointerEvent::Kind::Down, event.tfinger); break;
      case SDL_FINGERMOTION: finger(PointerEvent::Kind::Move, event.tfinger); break;
      case SDL_FINGERUP: finger(PointerEvent::Kind::Up, event.tfinger); break;
      case SDL_QUIT: close = true; break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) close = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          redraw = true;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        impl_->uploaded = false;
        impl_->scaledStale = true;
        redraw = true;
        break;
      default: break;
    }
  }
  if (keypad.scan != 0) keys.push_back(keypad);
  // A close request comes as a window event and a quit event together: one ESC for both.
  if (close && impl_->visible) {
    keys.push_back({key::kEscape, 0});
    impl_->closeAsked = true;
  }
  if (impl_->visible && impl_->cursorShown && impl_->cursorLit != CursorBlinkOn()) redraw = true;
  if (!redraw || !impl_->visible) return;
  if (!impl_->uploaded && impl_->last) impl_->Upload(*impl_->last);
  impl_->Render();
}

}  // namespace platform
