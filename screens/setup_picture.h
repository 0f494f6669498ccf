// The set-up view's picture, drawn into the framebuffer: the run's own frame (DrawKS), each body
// as a disc in its colour with its number and its velocity arrow, the chosen body's values
// above the frame and the keys below it; and where on the picture a body's disc and arrow tip lie.
#pragma once

#include "screens/setup_view.h"

namespace screens {

// What the picture shows beside the bodies.
struct SetupShown {
  int selected = 1;            // the body the values, Tab and the arrow keys are about
  bool keysMoveArrow = false;  // the arrow keys move the arrow's tip, not the place
  double arrowYears = 1.0;     // an arrow's tip is place + velocity * arrowYears
  int placeDecimals = 3;
  int velocityDecimals = 3;
  bool canAdd = false;  // the program adds and removes bodies
};

// Where the texts stand (picture pixels of their top-left corners): the chosen body's place and
// velocity in one row above the frame, its mass and rmin and the arrow scale in a second, the keys
// below the frame. The rows lie 20 pixels apart, so that a terminal's braille picture of 25 rows
// (about 19 pixels a row) still shows each of them as a line of its own.
inline constexpr int kTextLeft = 8;
inline constexpr int kValueRow = 2, kInfoRow = 22;

// Disc radius and how near a press must come to a disc or an arrow's tip, picture pixels.
inline constexpr float kDiscRadius = 4.0F;
inline constexpr float kDiscReach = 11.0F;
inline constexpr float kTipReach = 10.0F;

// The frame's upper edge as the run works it out, ymin + (xmax - xmin) * fyx.
real6::Real6 SetupYmax(const SetupFrame& f);
// False where the run could not draw the frame either.
bool SetupFrameUsable(const SetupFrame& f);

// Draws the frame, then (with the frame's state set) the bodies and the texts.
void DrawSetupPicture(const SetupProgram& program, const SetupShown& shown);

// Where body b's disc centre lies in picture pixels (the middle of the pixel a run lights for
// its place); false when that is outside the frame. Valid after DrawSetupPicture.
bool DiscCentre(const SetupBody& b, float& x, float& y);
// The arrow's tip for a disc centred at (x, y).
void ArrowTip(const SetupBody& b, double arrowYears, float x, float y, float& tipX, float& tipY);

}  // namespace screens
