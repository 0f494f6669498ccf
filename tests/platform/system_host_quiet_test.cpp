// The quiet steps of the system host, on a pipe for its terminal input: a run is granted steps to
// leave out only while no key waits and no frame is due; with a key queued or a frame due the
// grant is 0, so that the run sees the key or presents at the very next step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/hosts/system_host.h"

namespace platform {
namespace {

class SystemHostQuiet : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LINES", "25", 1);  // the screen size of a terminal that is not one
    setenv("COLUMNS", "80", 1);
    int fds[2] = {-1, -1};
    ASSERT_EQ(pipe(fds), 0);
    keys_ = fds[1];
    in_ = fdopen(fds[0], "r");
    out_ = std::fopen("/dev/null", "w");
    ASSERT_NE(in_, nullptr);
    ASSERT_NE(out_, nullptr);
    host_ = CreateSystemHostOn(out_, in_, "xterm");
    host_->AttachText(&screen_);
  }
  void TearDown() override {
    host_.reset();
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (keys_ >= 0) close(keys_);
  }

  void Press(char key) { ASSERT_EQ(write(keys_, &key, 1), 1); }

  // A presentation of a changed screen (the frame is not due for a frame period after it), by
  // the key awaited; returns when it was done.
  std::uint64_t PresentNow() {
    ++screen_.version;
    Press('p');
    EXPECT_EQ(host_->WaitKey().ch, 'p');
    return MonotonicNanos();
  }

  // A step of a run as it asks the host.
  bool Step() {
    host_->FrameDue();
    host_->Delay(0);
    return host_->KeyWaiting();
  }

  // The grant after a measure of fast steps asked one by one, within a frame period of a
  // presentation: tried a few times, as the process may be held up past the frame.
  std::uint64_t GrantOfFastSteps() {
    std::uint64_t grant = 0;
    for (int attempt = 0; attempt < 50 && grant == 0; ++attempt) {
      PresentNow();
      host_->QuietSteps();
      for (int i = 0; i < 2000; ++i) host_->FrameDue();
      grant = host_->QuietSteps();
    }
    return grant;
  }

  TextScreen screen_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  int keys_ = -1;
  std::unique_ptr<Host> host_;
};

TEST_F(SystemHostQuiet, NoStepsLeftOutWhileAKeyWaits) {
  ASSERT_GT(GrantOfFastSteps(), 0u) << "no grant even without a key: nothing to tell apart";
  PresentNow();
  host_->QuietSteps();
  Press('k');
  bool waiting = false;
  const std::uint64_t start = MonotonicNanos();
  while (!(waiting = Step()) && MonotonicNanos() - start < 5'000'000'000) {
  }
  ASSERT_TRUE(waiting) << "the key never reached the host";
  EXPECT_EQ(host_->QuietSteps(), 0u);
  EXPECT_EQ(host_->WaitKey().ch, 'k');
  EXPECT_GT(GrantOfFastSteps(), 0u);
}

TEST_F(SystemHostQuiet, NoStepsLeftOutOnceAFrameIsDue) {
  ASSERT_GT(GrantOfFastSteps(), 0u) << "no grant even within the frame: nothing to tell apart";
  const std::uint64_t presented = PresentNow();
  host_->QuietSteps();
  // Fast steps until the frame is due; only the frame check, so that nothing presents.
  while (MonotonicNanos() - presented < Pacer::kFramePeriod + 1'000'000) host_->FrameDue();
  EXPECT_EQ(host_->QuietSteps(), 0u);
}

}  // namespace
}  // namespace platform
