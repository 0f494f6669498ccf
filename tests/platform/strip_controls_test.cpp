// The strip's controls: laid out at its left end in windows of several sizes with the status line
// in what they leave, hit where they are drawn and nowhere else, the run's controls by phase, a
// window's points in the picture's pixels, and a saved picture showing the controls as the window
// does.
#include "platform/window/strip_controls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/run_controls.h"
#include "platform/window/overlay.h"

namespace platform {
namespace {

const std::vector<Control> kTwo = {{"Start", {'s', 0}}, {"\u00ab", {0, scan::kPgDn}}};

TEST(StripControls, LaidOutFromTheLeftWithTheStatusInTheRest) {
  struct Case {
    int w, h;
    std::vector<Rect> boxes;
    Rect status;
  };
  const Case cases[] = {
      // The window made for a run: 4 pixels in, half a cell of room either side of a label.
      {640, 500, {{4, 481, 48, 18}, {56, 481, 16, 18}}, {76, 480, 564, 20}},
      // Twice the size: everything twice.
      {1280, 1000, {{8, 962, 96, 36}, {112, 962, 32, 36}}, {152, 960, 1128, 40}},
      // No strip in a window too low for it: no controls either.
      {200, 40, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const StripLayout strip = LayoutStrip(LayoutWindow(c.w, c.h, 640, 480, true), kTwo);
    ASSERT_EQ(strip.buttons.size(), c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(strip.buttons[i].box, c.boxes[i]) << i;
      EXPECT_EQ(strip.buttons[i].key, kTwo[i].key) << i;
    }
    EXPECT_EQ(strip.status, c.status);
  }
  // Controls beyond the strip's width are left out, not squeezed.
  const std::vector<Control> many(20, Control{"Fortryd", {'u', 0}});
  const StripLayout crowded = LayoutStrip(LayoutWindow(640, 500, 640, 480, true), many);
  ASSERT_EQ(crowded.buttons.size(), 9u);  // 4 in, then 64 + 4 pixels each
  EXPECT_LE(crowded.buttons.back().box.x + crowded.buttons.back().box.w, 640);
}

TEST(StripControls, AClickHitsTheButtonUnderIt) {
  const StripLayout strip = LayoutStrip(LayoutWindow(640, 500, 640, 480, true), kTwo);
  struct Case {
    int x, y;
    std::optional<KeyEvent> key;
  };
  const Case cases[] = {
      {4, 481, KeyEvent{'s', 0}},  {51, 498, KeyEvent{'s', 0}},  {30, 490, KeyEvent{'s', 0}},
      {52, 490, std::nullopt},     {56, 490, KeyEvent{0, scan::kPgDn}}, {71, 481, KeyEvent{0, scan::kPgDn}},
      {72, 490, std::nullopt},     {3, 490, std::nullopt},       {30, 480, std::nullopt},
      {30, 499, std::nullopt},     {300, 490, std::nullopt},     {30, 200, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ControlAt(strip, c.x, c.y), c.key) << c.x << "," << c.y;
}

TEST(StripControls, TheStatusLineGivesUpTheProgramsNameFirst) {
  const std::string line = "vombern \u2013 k\u00f8rer \u2013 t = 1";
  const auto glyphsIn = [&](int width) {
    std::vector<OverlayRect> rects;
    AddStatusLineIn({0, 0, width, 20}, 1, line, rects);
    // The box behind the text is as wide as the text and a pixel either side.
    return rects.empty() ? 0 : (rects.front().w - 2) / 8;
  };
  EXPECT_EQ(glyphsIn(640), 23);     // room for all
  EXPECT_EQ(glyphsIn(8 * 15), 13);  // "kører – t = 1": the name went first
  EXPECT_EQ(glyphsIn(8 * 10), 9);   // "kører – t": then the end
}

TEST(RunControls, PauseOrContinueBesideTheTempoAndTheMarks) {
  const KeyEvent space{key::kSpace, 0}, slower{0, scan::kPgDn}, faster{0, scan::kPgUp}, marks{0, scan::kShiftF11};
  struct Case {
    std::optional<RunPhase> phase;
    std::vector<KeyEvent> keys;
    std::string first;  // the first label, in signs
  };
  const Case cases[] = {
      {std::nullopt, {}, ""},
      {RunPhase::Running, {space, slower, faster, marks}, "\u2016"},
      {RunPhase::Paused, {space, slower, faster, marks}, "\u25b6"},
      {RunPhase::Finished, {slower, faster, marks}, "\u00ab"},
      {RunPhase::Stopped, {slower, faster, marks}, "\u00ab"},
  };
  for (const Case& c : cases) {
    for (const ControlLabels labels : {ControlLabels::Signs, ControlLabels::Words}) {
      const std::vector<Control> controls = RunControls(c.phase, labels);
      std::vector<KeyEvent> keys;
      for (const Control& control : controls) keys.push_back(control.key);
      EXPECT_EQ(keys, c.keys);
      if (controls.empty()) continue;
      EXPECT_TRUE(controls.front().label.starts_with(c.first)) << controls.front().label;
      EXPECT_EQ(controls.front().label == c.first, labels == ControlLabels::Signs) << controls.front().label;
    }
  }
  // The program's own come first.
  const std::vector<Control> shown = ShownControls(kTwo, RunPhase::Running, ControlLabels::Signs);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], kTwo[0]);
  EXPECT_EQ(shown[2].key, space);
}

TEST(PicturePoint, TheWindowsPointsInThePicturesPixels) {
  struct Case {
    PictureFit fit;
    double x, y;
    float px, py;
  };
  const Case cases[] = {
      {{0, 0, 640, 480, 1}, 100.5, 200.5, 100.5F, 200.5F},
      {{0, 0, 1280, 960, 2}, 201.5, 401.5, 100.75F, 200.75F},
      // Fullscreen on 1920x1080: the picture 280 pixels in, 1360 across.
      {{280, 0, 1360, 1020, 2}, 280.0, 0.0, 0.0F, 0.0F},
      {{280, 0, 1360, 1020, 2}, 1640.0, 1020.0, 640.0F, 480.0F},
      // Left of the picture and below it: the same mapping on.
      {{280, 0, 1360, 1020, 2}, 110.0, 1054.0, -80.0F, 496.0F},
  };
  for (const Case& c : cases) {
    const PointerEvent e = PicturePoint(c.fit, 640, 480, c.x, c.y, PointerEvent::Kind::Move);
    EXPECT_EQ(e.kind, PointerEvent::Kind::Move);
    EXPECT_FLOAT_EQ(e.x, c.px) << c.x;
    EXPECT_FLOAT_EQ(e.y, c.py) << c.y;
  }
}

// F12 keeps what the window shows: the buttons in the strip, in the sixteen colours.
TEST(StripControls, ASavedPictureShowsThem) {
  Framebuffer picture;
  const Framebuffer out = ComposeWindowPicture(picture, 1, "", nullptr, kTwo);
  ASSERT_EQ(out.height, 500) << "the strip is there for the controls alone";
  EXPECT_EQ(out.At(5, 482), 8);
  int white = 0;
  for (int y = 480; y < 500; ++y)
    for (int x = 4; x < 52; ++x) white += out.At(x, y) == 15;
  EXPECT_GT(white, 20) << "the label";
  EXPECT_EQ(ComposeWindowPicture(picture, 1, "", nullptr).height, 480);
}

}  // namespace
}  // namespace platform
