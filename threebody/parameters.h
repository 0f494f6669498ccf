// The one parameter set of vomber3: the three bodies' start data, flags, time interval, coordinate
// system, number format, texts, the stop data a run leaves behind, and the run's working values.
#pragma once

#include <cstdint>

#include "console/pstring.h"
#include "real6/real6.h"
#include "screens/info_text.h"

namespace threebody {

using real6::Real6;

// The state a run advances and leaves behind.
struct StopData {
  Real6 t;                          // time of the run
  Real6 x1, y1, x2, y2, x3, y3;     // positions
  Real6 vx1, vy1, vx2, vy2, vx3, vy3;  // velocities
};

struct ThreeBodyParameters {
  // Start data, Data 1 screen.
  Real6 x1, y1, x2, y2, x3, y3;        // start positions: -0.5,0  0.5,0  -0.7,0
  Real6 vx1, vy1, vx2, vy2, vx3, vy3;  // start velocities: circular orbits (computed)
  Real6 m1, m2, m3;                    // masses: 1, 1, 0
  Real6 rmin1, rmin2, rmin3;           // softening distance and marker size: 50dt, 50dt, 10dt

  // Flags, Data 2 screen; any value 0..255 can come from a file.
  std::uint8_t fmrk1 = 1, fmrk2 = 1, fmrk3 = 0;  // 1 moving marker, otherwise a pixel trail
  std::uint8_t fksrel = 0;                       // not 0: frame moving and turning with bodies 1, 2
  std::uint8_t fgraf = 1;                        // 1 graphics, otherwise a text listing

  // Time, coordinate system (KS) and output, Data 2 screen.
  Real6 tstart, tstop, dt;   // 0, 1000, 0.001
  Real6 xmin, xmax, ymin;    // -1.5, 1.5, -1.125 (derived from fyx)
  Real6 xr1;                 // body 1's x in the relative frame: -0.5
  Real6 fyx;                 // KS height / width: 0.75
  std::int8_t talfelt = 10;  // field width of every real shown or printed
  std::int8_t taldec = 3;    // decimals; negative: scientific notation
  std::uint16_t sinke = 20;  // pause after every step, milliseconds

  screens::InfoText info;                // information text, travels in data files
  console::PString<65> bibliotek;        // data directory as typed: "vb3data"
  console::PString<66> bibliotekPrefix;  // bibliotek and a backslash: room for both, so a
                                         // 65-character directory keeps its separator
  console::PString<15> filnavn;          // current data file: "vb3.000"
  std::uint8_t liststate = 1;            // file list: 1 starts a new directory search

  Real6 G;            // gravitational constant 4 pi^2, never shown or stored
  StopData stopdata;  // zero until the first run

  // Run constants, set at every run start.
  Real6 Gm1, Gm2, Gm3;
  Real6 dt2, dt6, dt8;
  // Working values of the step.
  Real6 ax1, ay1, ax2, ay2, ax3, ay3;
  Real6 dx1, dy1, dx2, dy2, dx3, dy3;
  Real6 dvx1, dvy1, dvx2, dvy2, dvx3, dvy3;
  // Working values of the display.
  Real6 ymax;                                     // KS upper edge
  Real6 d1, d2, d3;                               // marker half-diagonals rmin/sqrt(2)
  Real6 xold1, yold1, xold2, yold2, xold3, yold3;  // positions before the latest step
  Real6 xrel3, yrel3, r12;                        // relative frame after the latest step
  Real6 xrel3old, yrel3old, r12old;               // and before it

  std::uint8_t col1 = 10, col2 = 11, col3 = 12;  // body colours, fixed
  std::uint8_t bkcol = 0;                        // erase colour of the pause text
  char key = 0;                                  // last key or answer read
};

// The program's parameter set.
extern ThreeBodyParameters params;

// Fills the parameter set; called once at program start.
void SetDefaults();

}  // namespace threebody
