// The one parameter set of vombern: the bodies' start data, flags, time interval, coordinate
// system, number format, random ranges, texts, and the run state a simulation leaves behind.
#pragma once

#include <array>
#include <cstdint>

#include "console/pstring.h"
#include "real6/real6.h"
#include "screens/info_text.h"

namespace nbody {

using real6::Real6;

inline constexpr int MaxN = 21;

// Per-body arrays are indexed 1..MaxN (entry 0 unused), the run state 1..4*MaxN, as the program
// has always numbered them.
using BodyArray = std::array<Real6, MaxN + 1>;
using StateArray = std::array<Real6, 4 * MaxN + 1>;

// Body i's place in the run state: x, y, vx and vy at 4i-3, 4i-2, 4i-1 and 4i.
inline constexpr int StateX(int i) { return 4 * i - 3; }
inline constexpr int StateY(int i) { return 4 * i - 2; }
inline constexpr int StateVx(int i) { return 4 * i - 1; }
inline constexpr int StateVy(int i) { return 4 * i; }

// The colour body i is drawn in.
inline constexpr std::uint8_t BodyColour(int i) { return static_cast<std::uint8_t>(i % 7 + 9); }

struct NBodyParameters {
  // Start data of every body; only bodies 1..N take part in anything.
  BodyArray x, y;    // start position
  BodyArray vx, vy;  // start velocity
  BodyArray m;       // mass
  BodyArray rmin;    // minimum distance; circle radius when fmrk is set

  std::uint8_t N = 14;      // bodies in use, 1..MaxN
  std::uint8_t fmrk = 0;    // 0 pixel trails, 1 moving circles, other values circles never erased
  std::uint8_t fgraf = 1;   // 1 graphics, other values a text listing
  Real6 tstart, tstop, dt;  // run interval and step
  Real6 xmin, xmax, ymin;   // coordinate system (KS) edges
  Real6 fyx;                // KS height / width
  std::int8_t talfelt = 10;  // field width of every real shown or printed
  std::int8_t taldec = 3;    // decimals; negative: scientific notation
  std::uint16_t sinke = 0;   // pause after every step, milliseconds
  Real6 xrafmin, xrafmax;    // random positions (both coordinates)
  Real6 vrafmin, vrafmax;    // random velocity components
  Real6 mrafmin, mrafmax;    // random masses

  screens::InfoText info;                // information text, travels in data files
  console::PString<65> bibliotek;        // data directory as typed
  console::PString<66> bibliotekPrefix;  // bibliotek and a backslash: room for both, so a
                                         // 65-character directory keeps its separator
  console::PString<15> filnavn;          // current data file name

  // Constant and run state: not on any screen, not in data files.
  Real6 G;               // gravitational constant 4 pi^2
  Real6 t;               // time of the run; after a run the stop time reached
  StateArray state;      // x, y, vx, vy of body i at 4i-3 .. 4i; the stop data after a run
  StateArray deriv;      // time derivative of state, same layout
  BodyArray ax, ay;      // accelerations of the last evaluation
  BodyArray xold, yold;  // positions before the current step
  Real6 ymax;            // KS upper edge, set at every run start
  Real6 dt2, dt6;        // dt/2 and dt/6, set at every run start
  std::uint8_t bkcol = 0;      // erase colour of the simulation display
  std::uint8_t dataside = 0;   // page of the Data 1 screen
  std::uint8_t liststate = 1;  // file list: 1 starts a new directory search
  std::uint8_t raflet = 0;     // 1 after a random generation on the open random screen
};

// The program's parameter set.
extern NBodyParameters params;

// Fills the parameter set; called once at program start.
void SetDefaults();

}  // namespace nbody
