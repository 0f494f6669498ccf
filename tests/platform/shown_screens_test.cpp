// What the hosts presented last: each change to a screen, and a mark from outside them, calls for
// a presentation; once presented, nothing does until the next change.
#include "platform/hosts/shown_screens.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using platform::Framebuffer;
using platform::ShownScreens;
using platform::TextScreen;

struct Screens {
  TextScreen text;
  Framebuffer graphics;
};

TEST(HostShownScreens, EachChangeCallsForOnePresentation) {
  struct Case {
    const char* what;
    bool graphicsMode;  // what showed before the change
    std::function<void(Screens&, ShownScreens&)> change;
  };
  const std::vector<Case> cases = {
      {"text written", false, [](Screens& s, ShownScreens&) { ++s.text.version; }},
      {"cursor across", false, [](Screens& s, ShownScreens&) { ++s.text.cursorColumn; }},
      {"cursor down", false, [](Screens& s, ShownScreens&) { ++s.text.cursorRow; }},
      {"into graphics", false, [](Screens& s, ShownScreens&) { s.graphics.graphicsMode = true; }},
      {"picture drawn", true, [](Screens& s, ShownScreens&) { ++s.graphics.version; }},
      {"back to text", true, [](Screens& s, ShownScreens&) { s.graphics.graphicsMode = false; }},
      {"marked", true, [](Screens&, ShownScreens& shown) { shown.MarkDirty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screens s;
    s.graphics.graphicsMode = c.graphicsMode;
    ShownScreens shown;
    EXPECT_TRUE(shown.Changed(&s.text, &s.graphics));  // nothing presented yet
    shown.Presented(&s.text, &s.graphics, c.graphicsMode);
    EXPECT_FALSE(shown.Changed(&s.text, &s.graphics));
    EXPECT_EQ(shown.GraphicsShown(), c.graphicsMode);
    c.change(s, shown);
    EXPECT_TRUE(shown.Changed(&s.text, &s.graphics));
    shown.Presented(&s.text, &s.graphics, s.graphics.graphicsMode);
    EXPECT_FALSE(shown.Changed(&s.text, &s.graphics));
    EXPECT_EQ(shown.TextVersion(), s.text.version);
  }
}

// A picture drawn while the text screen shows is no change to what shows.
TEST(HostShownScreens, APictureDrawnBehindTheTextScreenIsNoChange) {
  Screens s;
  ShownScreens shown;
  shown.Presented(&s.text, &s.graphics, false);
  ++s.graphics.version;
  EXPECT_FALSE(shown.Changed(&s.text, &s.graphics));
  EXPECT_FALSE(shown.Changed(nullptr, nullptr));
}

}  // namespace
