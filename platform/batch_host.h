// The host of a batch run: no terminal, no window, no keys. It never presents; every wait for a
// key returns at once (as ENTER) after keeping a copy of the picture in graphics mode, so that
// the last copy is the picture the run ends on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace platform {

class BatchHost final : public Host {
 public:
  // The picture at the last wait in graphics mode; empty when the run never drew.
  const std::optional<Framebuffer>& LastPicture() const { return lastPicture_; }

  void AttachText(const TextScreen* text) override { (void)text; }
  void AttachGraphics(const Framebuffer* graphics) override { graphics_ = graphics; }
  // Graphics are drawn into the framebuffer model, which is all a batch run needs of them.
  GraphicsAdapter DetectGraphics() override { return GraphicsAdapter::Window; }
  void GraphicsModeChanged() override {}
  KeyEvent WaitKey() override;
  bool KeyWaiting() override { return false; }
  void Delay(std::uint16_t milliseconds) override { (void)milliseconds; }
  bool FrameDue() override { return false; }
  std::uint64_t QuietSteps() override { return std::uint64_t{1} << 62; }
  void SkipQuietSteps(std::uint64_t steps) override { (void)steps; }
  bool PrinterWrite(std::string_view bytes) override {
    (void)bytes;
    return false;
  }
  std::uint64_t TimeOfDayMicros() override { return 0; }

 private:
  const Framebuffer* graphics_ = nullptr;
  std::optional<Framebuffer> lastPicture_;
};

}  // namespace platform
