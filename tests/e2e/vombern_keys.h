// Key sequences of vombern's screens that several terminal and window tests go through.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_driver.h"

namespace e2e {

inline constexpr const char* kVombernMenuLast = "<6>    Rafle med vomber";

// From the main menu to one field of a Data 2 screen and back: the screen's key and title, the
// field's key and prompt, the value typed, and (when not empty) the line the screen then shows.
inline void SetVombernData2Field(TmuxSession& s, const char* screenKey, const std::string& screen,
                                 const char* fieldKey, const char* prompt, const std::string& value,
                                 const std::string& shown = {}) {
  s.Type("3");
  ASSERT_TRUE(s.WaitFor("*** Data 2 for N Vomber ***")) << s.Capture();
  s.Type(screenKey);
  ASSERT_TRUE(s.WaitFor(screen)) << s.Capture();
  s.Type(fieldKey);
  ASSERT_TRUE(s.WaitFor(prompt)) << s.Capture();
  s.Type(value);
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor(shown.empty() ? screen : shown)) << s.Capture();
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("<1>     Nye data for antal vomber")) << s.Capture();
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor(kVombernMenuLast)) << s.Capture();
}

// tstop from the main menu and back, `shown` as the screen then shows it ("1000000.000").
inline void SetVombernTstop(TmuxSession& s, const std::string& tstop, const std::string& shown) {
  SetVombernData2Field(s, "3", "*** Nye data for tid ***", "2", "tstop =", tstop, "tstop  = " + shown);
}

}  // namespace e2e
