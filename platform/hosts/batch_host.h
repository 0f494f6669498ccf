// The host of a batch run: no terminal, no window, no keys. It never presents; every wait for a
// key returns at once (as ENTER) after keeping a copy of the picture in graphics mode, so that
// the last copy is the picture the run ends on. It counts a drawn run's steps (one key test a
// step, and the quiet steps it granted), so that a table can be written from the same run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace platform {

class BatchHost final : public Host {
 public:
  // Called after steps steps of a drawn run; gives the steps to its next call, 0 for none. The
  // first call comes after `first` steps.
  using StepTick = std::uint64_t (*)(std::uint64_t steps);
  void SetStepTick(StepTick tick, std::uint64_t first);
  // The steps of the drawn run so far.
  std::uint64_t Steps() const { return steps_; }

  // The picture at the last wait in graphics mode; empty when the run never drew.
  const std::optional<Framebuffer>& LastPicture() const { return lastPicture_; }

  void AttachText(const TextScreen* text) override { (void)text; }
  void AttachGraphics(const Framebuffer* graphics) override { graphics_ = graphics; }
  // Graphics are drawn into the framebuffer model, which is all a batch run needs of them.
  GraphicsAdapter DetectGraphics() override { return GraphicsAdapter::Window; }
  void GraphicsModeChanged() override {}
  KeyEvent WaitKey() override;
  bool KeyWaiting() override;
  void Delay(std::uint16_t milliseconds) override { (void)milliseconds; }
  bool FrameDue() override { return false; }
  bool DelaysPresent() override { return false; }
  std::uint64_t QuietSteps() override;
  void SkipQuietSteps(std::uint64_t steps) override { steps_ += steps; }
  bool PrinterWrite(std::string_view bytes) override {
    (void)bytes;
    return false;
  }
  std::uint64_t TimeOfDayMicros() override { return 0; }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  const Framebuffer* graphics_ = nullptr;
  StepTick tick_ = nullptr;
  std::uint64_t steps_ = 0, nextTick_ = kNever;
  std::optional<Framebuffer> lastPicture_;
};

}  // namespace platform
