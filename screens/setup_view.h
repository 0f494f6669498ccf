// The set-up view: the run's frame with every body at its start place as a disc with an arrow
// for its start velocity, dragged with the pointer or moved by keys, writing the same start-data
// fields as Data 1. Shared by both programs, which lend it their bodies through SetupProgram.
#pragma once

#include <cstdint>

#include "console/pstring.h"
#include "real6/real6.h"

namespace screens {

// One body's start data as the view shows it.
struct SetupBody {
  real6::Real6 x, y;    // start place
  real6::Real6 vx, vy;  // start velocity
  std::uint8_t colour = 15;
};

// The frame the run would draw: the coordinate system and the number format.
struct SetupFrame {
  real6::Real6 xmin, xmax, ymin, fyx;
  std::int8_t talfelt = 10, taldec = 3;
};

// What a program lends the view. Bodies are numbered 1..count().
struct SetupProgram {
  SetupFrame (*frame)();
  int (*count)();
  SetupBody (*body)(int i);
  void (*setPlace)(int i, real6::Real6 x, real6::Real6 y);
  void (*setVelocity)(int i, real6::Real6 vx, real6::Real6 vy);
  // Body i's rows as the program's Data 1 screen begins them, up to the opening bracket, and its
  // mass and rmin as Data 1 shows them, label and value.
  console::String255 (*placeLabel)(int i);
  console::String255 (*velocityLabel)(int i);
  console::String255 (*massText)(int i);
  console::String255 (*rminText)(int i);
  // A new last body at (x, y) with velocity (vx, vy), mass and rmin copied from body `from`;
  // false at the program's limit. Null where the number of bodies is fixed.
  bool (*add)(int from, real6::Real6 x, real6::Real6 y, real6::Real6 vx, real6::Real6 vy);
  // Body i taken out, the later ones moving down a number; false for the only body.
  bool (*remove)(int i);
  void (*keep)();     // remembers every value, on entry
  void (*restore)();  // puts back what keep remembered, bit for bit
};

enum class SetupEnd : std::uint8_t { Back, Start };

// Runs the view until ESC or ENTER (Back, the changes kept) or its start key (Start: the caller
// runs the simulation as main-menu key 1 does). Leaves the display in text mode.
SetupEnd RunSetupView(const SetupProgram& program);

}  // namespace screens
