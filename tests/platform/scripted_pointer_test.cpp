// The scripted host's pointer input: pointer events in the script's order among the keys while
// pointer input is on, dropped where a host would never have delivered them, drags as a press,
// even moves and a release, and control clicks resolved from the controls set at the time.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/hosts/scripted_host.h"

namespace platform {
namespace {

using Kind = PointerEvent::Kind;

TEST(ScriptedPointer, EventsComeInOrderOnlyWhilePointerInputIsOn) {
  ScriptedHost host;
  host.Point({Kind::Down, 1, 2});  // pointer off: dropped
  host.Type("a");
  host.Drag(10, 20, 18, 16, 2);
  host.Type("b");
  EXPECT_EQ(host.WaitInput().key, (KeyEvent{'a', 0}));
  host.EnablePointer(true);
  const std::vector<PointerEvent> drag = {
      {Kind::Down, 10, 20}, {Kind::Move, 14, 18}, {Kind::Move, 18, 16}, {Kind::Up, 18, 16}};
  for (const PointerEvent& expected : drag) {
    const InputEvent e = host.WaitInput();
    ASSERT_TRUE(e.pointer);
    EXPECT_EQ(e.point, expected);
  }
  const InputEvent b = host.WaitInput();
  EXPECT_FALSE(b.pointer);
  EXPECT_EQ(b.key, (KeyEvent{'b', 0}));
}

// A screen reading keys alone never sees a pointer event, and a key test never counts one.
TEST(ScriptedPointer, KeysAloneSkipPointerEvents) {
  for (const bool on : {false, true}) {
    ScriptedHost host;
    host.EnablePointer(on);
    host.Drag(1, 1, 5, 5);
    EXPECT_FALSE(host.KeyWaiting()) << on;
    host.Type("k");
    EXPECT_EQ(host.WaitKey(), (KeyEvent{'k', 0})) << on;
    EXPECT_EQ(host.KeysLeft(), 0U) << on;
  }
}

TEST(ScriptedPointer, ClickTypesTheKeyOfTheControlSetThen) {
  ScriptedHost host;
  host.Click("Start");
  host.Click("Start");
  host.Click("Ukendt");
  host.SetControls({{"Start", {'S', 0}}, {"Fjern", {0, scan::kDel}}});
  EXPECT_EQ(host.WaitKey(), (KeyEvent{'S', 0}));
  host.SetControls({{"Start", {'1', 0}}});
  EXPECT_EQ(host.WaitInput().key, (KeyEvent{'1', 0}));
  EXPECT_THROW(host.WaitInput(), std::runtime_error);
  EXPECT_THROW(host.WaitKey(), ScriptExhausted);
}

}  // namespace
}  // namespace platform
