// What a displaying host presented last of the programs' screens: the text screen's version and
// cursor, the picture's version, and which of the two showed. A presentation with nothing new
// is left out. Shared by the system host and the web host, which present the same screens.
#pragma once

#include <cstdint>

#include "platform/display.h"

namespace platform {

class ShownScreens {
 public:
  // Something besides the screens (the graphics mode, the marks, the status line) changed what
  // the next presentation shows.
  void MarkDirty() { dirty_ = true; }
  // Whether the picture, not the text screen, showed at the last presentation.
  bool GraphicsShown() const { return graphicsShown_; }
  std::uint64_t TextVersion() const { return textVersion_; }

  // Whether the screens differ from what was presented last.
  bool Changed(const TextScreen* text, const Framebuffer* graphics) const {
    if (dirty_) return true;
    const bool graphicsMode = graphics && graphics->graphicsMode;
    if (graphicsMode != graphicsShown_) return true;
    if (graphicsMode && graphics->version != graphicsVersion_) return true;
    return text && (text->version != textVersion_ || text->cursorColumn != cursorColumn_ ||
                    text->cursorRow != cursorRow_);
  }

  // The screens were presented: the picture when `graphicsMode`, else the text screen.
  void Presented(const TextScreen* text, const Framebuffer* graphics, bool graphicsMode) {
    if (graphicsMode) graphicsVersion_ = graphics->version;
    graphicsShown_ = graphicsMode;
    if (text) {
      textVersion_ = text->version;
      cursorColumn_ = text->cursorColumn;
      cursorRow_ = text->cursorRow;
    }
    dirty_ = false;
  }

 private:
  bool dirty_ = true;
  std::uint64_t textVersion_ = 0;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  std::uint64_t graphicsVersion_ = 0;
  bool graphicsShown_ = false;
};

}  // namespace platform
