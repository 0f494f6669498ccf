// The scripted host's quiet steps: steps left out on its word and accounted for with one
// SkipQuietSteps give every later answer, key and presentation of the host asked every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/hosts/scripted_host.h"

namespace platform {
namespace {

struct Script {
  std::string name;
  int frameEvery = 0;  // used when frameOneIn is 0
  int frameOneIn = 0;
  std::vector<int> keyPolls;  // a key after so many polls each
};

void Arrange(ScriptedHost& host, const Script& s) {
  if (s.frameOneIn > 0) host.SetFrameDueRandomly(77, s.frameOneIn);
  else host.SetFrameDueEvery(s.frameEvery);
  for (int polls : s.keyPolls) host.Type("k", polls);
}

// What one step of a run sees: the frame check, the zero delay, the key test.
struct Answer {
  bool frameDue = false;
  std::uint64_t presentations = 0;
  bool key = false;
  friend bool operator==(const Answer&, const Answer&) = default;
};

Answer Step(ScriptedHost& host) {
  Answer a;
  a.frameDue = host.FrameDue();
  host.Delay(0);
  a.key = host.KeyWaiting();
  a.presentations = host.Presentations();
  return a;
}

// Steps answered one by one, and the same steps with every promised quiet stretch (or a random
// part of it) left out: the answers of the steps taken and everything after are the same, and
// every step left out would have been quiet.
TEST(ScriptedHostQuietSteps, LeftOutStepsChangeNoLaterAnswer) {
  const std::vector<Script> setups = {
      {"never due, no key", 0, 0, {}},
      {"every step due", 1, 0, {}},
      {"every 7th due", 7, 0, {}},
      {"every 20000th due, keys", 20000, 0, {5, 0, 30000, 3}},
      {"random 1 in 3", 0, 3, {40, 1}},
      {"random 1 in 9000 (beyond the look-ahead)", 0, 9000, {25000}},
      {"keys at once", 16, 0, {0, 0, 0}},
  };
  constexpr int kSteps = 60000;
  for (const Script& s : setups) {
    ScriptedHost every, quiet;
    Arrange(every, s);
    Arrange(quiet, s);
    std::vector<Answer> reference;
    for (int i = 0; i < kSteps; ++i) {
      reference.push_back(Step(every));
      if (reference.back().key) every.WaitKey();  // the run takes the key
    }
    std::mt19937 gen(5);
    std::uint64_t skipped = 0;
    for (int i = 0; i < kSteps;) {
      std::uint64_t q = quiet.QuietSteps();
      if (q > static_cast<std::uint64_t>(kSteps - i)) q = static_cast<std::uint64_t>(kSteps - i);
      if (q > 0) {
        const std::uint64_t n = gen() % 4 == 0 ? gen() % q + 1 : q;
        for (std::uint64_t j = 0; j < n; ++j) {
          const Answer& r = reference[static_cast<std::size_t>(i) + j];
          ASSERT_FALSE(r.frameDue || r.key) << s.name << ": step " << i + j << " was not quiet";
          ASSERT_EQ(r.presentations, quiet.Presentations()) << s.name << " step " << i + j;
        }
        quiet.SkipQuietSteps(n);
        i += static_cast<int>(n);
        skipped += n;
        continue;
      }
      const Answer a = Step(quiet);
      ASSERT_EQ(a, reference[static_cast<std::size_t>(i)]) << s.name << ": step " << i;
      if (a.key) quiet.WaitKey();
      ++i;
    }
    EXPECT_EQ(quiet.Polls(), every.Polls()) << s.name;
    EXPECT_EQ(quiet.Presentations(), every.Presentations()) << s.name;
    EXPECT_EQ(quiet.KeysLeft(), every.KeysLeft()) << s.name;
    EXPECT_EQ(Step(quiet), Step(every)) << s.name << ": the step after";
    if (s.frameEvery != 1) {
      EXPECT_GT(skipped, kSteps / 2u) << s.name;
    }
  }
}

// No promise while a frame is held (the next Delay presents it) or when switched off.
TEST(ScriptedHostQuietSteps, NoneWhileAFrameIsHeldOrSwitchedOff) {
  ScriptedHost host;
  host.SetFrameDueEvery(3);
  EXPECT_EQ(host.QuietSteps(), 2u);
  host.FrameDue();
  host.FrameDue();
  EXPECT_EQ(host.QuietSteps(), 0u);
  EXPECT_TRUE(host.FrameDue());
  EXPECT_EQ(host.QuietSteps(), 0u);
  host.Delay(0);
  EXPECT_EQ(host.QuietSteps(), 2u);
  host.Type("a", 1);
  EXPECT_EQ(host.QuietSteps(), 1u);
  host.SetQuietSteps(false);
  EXPECT_EQ(host.QuietSteps(), 0u);
}

}  // namespace
}  // namespace platform
