// The example data sets of vomber3, computed as those of vombern: the bodies as the sources give
// them, the centre of mass moved to rest at 0, the file written by the program's own formatter.
#include <array>
#include <cmath>
#include <string_view>

#include "platform/cp865.h"
#include "threebody/data_files.h"
#include "threebody/parameters.h"
#include "tools/examples.h"
#include "real6/extended.h"

namespace examples {

namespace {

using threebody::params;

struct Body {
  real6::Extended x = 0, y = 0, vx = 0, vy = 0, m = 0, rmin = 0;
  int fmrk = 0;
};
using Bodies = std::array<Body, 3>;

struct Look {
  real6::Extended tstop = 1, dt = 0.001_ext;
  real6::Extended xmin = -1.5_ext, xmax = 1.5_ext, fyx = 0.75_ext, xr1 = -0.5_ext;
  int fksrel = 0;
  int talfelt = 10, taldec = 3, sinke = 0;
};

void ToBarycentre(Bodies& bodies) {
  real6::Extended M = 0, X = 0, Y = 0, U = 0, V = 0;
  for (const Body& b : bodies) {
    M += b.m;
    X += b.m * b.x;
    Y += b.m * b.y;
    U += b.m * b.vx;
    V += b.m * b.vy;
  }
  for (Body& b : bodies) {
    b.x -= X / M;
    b.y -= Y / M;
    b.vx -= U / M;
    b.vy -= V / M;
  }
}

ExampleFile Write(std::string_view name, std::string_view infoUtf8, const Bodies& b,
                  const Look& look) {
  threebody::SetDefaults();
  auto& p = params;
  p.info = platform::Utf8ToCp865(infoUtf8);
  p.x1 = b[0].x, p.y1 = b[0].y, p.vx1 = b[0].vx, p.vy1 = b[0].vy, p.m1 = b[0].m;
  p.x2 = b[1].x, p.y2 = b[1].y, p.vx2 = b[1].vx, p.vy2 = b[1].vy, p.m2 = b[1].m;
  p.x3 = b[2].x, p.y3 = b[2].y, p.vx3 = b[2].vx, p.vy3 = b[2].vy, p.m3 = b[2].m;
  p.rmin1 = b[0].rmin, p.rmin2 = b[1].rmin, p.rmin3 = b[2].rmin;
  p.fmrk1 = static_cast<std::uint8_t>(b[0].fmrk);
  p.fmrk2 = static_cast<std::uint8_t>(b[1].fmrk);
  p.fmrk3 = static_cast<std::uint8_t>(b[2].fmrk);
  p.fksrel = static_cast<std::uint8_t>(look.fksrel);
  p.tstart = 0;
  p.tstop = look.tstop;
  p.dt = look.dt;
  p.xmin = look.xmin;
  p.xmax = look.xmax;
  p.fyx = look.fyx;
  p.ymin = -(static_cast<real6::Extended>(p.xmax) - p.xmin) * p.fyx / 2;
  p.xr1 = look.xr1;
  p.talfelt = static_cast<std::int8_t>(look.talfelt);
  p.taldec = static_cast<std::int8_t>(look.taldec);
  p.sinke = static_cast<std::uint16_t>(look.sinke);
  return {std::string(name), threebody::FormatDataFile(p)};
}

constexpr real6::Extended kEarth = 5.97_ext / 1.989e6_ext, kMoon = 0.073_ext / 1.989e6_ext;
constexpr real6::Extended kMoonDistance = 384400.0_ext / 149597870.7_ext;  // AU

ExampleFile SunEarthMoon() {
  // The Earth-Moon barycentre on a circle of 1 AU about the Sun; Earth and Moon on either side
  // of it, sharing their relative circular speed in the mass ratio.
  const real6::Extended mem = kEarth + kMoon;
  const real6::Extended vb = real6::Sqrt(kG * (1 + mem) / 1);
  const real6::Extended vrel = real6::Sqrt(kG * mem / kMoonDistance);
  Bodies b{{{0, 0, 0, 0, 1, 0.00465_ext, 1},
            {1 - kMoonDistance * kMoon / mem, 0, 0, vb - vrel * kMoon / mem, kEarth, 0.0002_ext, 1},
            {1 + kMoonDistance * kEarth / mem, 0, 0, vb + vrel * kEarth / mem, kMoon, 0.00005_ext}}};
  ToBarycentre(b);
  return Write("maane.vb3", "Sol, Jord og Måne: Månens bane, set i KS der drejer med Jorden", b,
               {.tstop = 2, .dt = 1e-4_ext, .xmin = 0.99_ext, .xmax = 1.01_ext, .xr1 = 0, .fksrel = 1,
                .sinke = 1});
}

ExampleFile FigureEight() {
  // Chenciner-Montgomery with Simo's initial values for G = 1 and masses 1; here G = 4 pi^2
  // with the same lengths and masses, so velocities times 2 pi and the period
  // 6.32591398 / (2 pi) = 1.00680 years.
  const real6::Extended s = 2 * kPi;
  const real6::Extended x = 0.97000436_ext, y = -0.24308753_ext;
  const real6::Extended vx = -0.93240737_ext * s, vy = -0.86473146_ext * s;
  Bodies b{{{x, y, -vx / 2, -vy / 2, 1, 0.01_ext},
            {-x, -y, -vx / 2, -vy / 2, 1, 0.01_ext},
            {0, 0, vx, vy, 1, 0.01_ext}}};
  return Write("ottetal.vb3", "Ottetallet: tre lige store masser følger hinanden i et 8-tal", b,
               {.tstop = 3.02_ext, .dt = 0.0002_ext, .sinke = 1});
}

ExampleFile Pythagorean() {
  // Burrau's problem: masses 3, 4, 5 at rest at the corners of the 3-4-5 triangle, each
  // opposite the side of its own length; the centre of mass is at 0 already. The closest
  // passes of the point-mass problem (about 1e-4 AU) need far shorter steps than a fixed step
  // can take, so rmin 0.02 holds the pull down inside 0.04 AU; the step of 1e-5 keeps the
  // energy within 1 % through the passes, and the end is the published one: 4 and 5 a binary,
  // 3 thrown out.
  Bodies b{{{1, 3, 0, 0, 3, 0.02_ext}, {-2, -1, 0, 0, 4, 0.02_ext}, {1, -1, 0, 0, 5, 0.02_ext}}};
  return Write("pythagor.vb3", "Burraus problem: masserne 3, 4, 5 i hvile i en 3-4-5-trekant",
               b, {.tstop = 20, .dt = 1e-5_ext, .xmin = -8, .xmax = 8});
}

ExampleFile LagrangeTriangle() {
  // Three masses 1 at the corners of an equilateral triangle of side 1, turning rigidly about
  // the centre with w^2 = G * 3 / 1^3; bodies 1 and 2 on a horizontal line.
  const real6::Extended r = 1 / real6::Sqrt(3.0_ext), w = real6::Sqrt(kG * 3);
  Bodies b;
  const real6::Extended angles[] = {7 * kPi / 6, -kPi / 6, kPi / 2};
  for (int k = 0; k < 3; ++k) {
    const real6::Extended px = r * real6::Cos(angles[k]), py = r * real6::Sin(angles[k]);
    b[k] = {px, py, -w * py, w * px, 1, 0.01_ext, 0};
  }
  return Write("trekant.vb3", "Lagranges trekant: tre lige masser, ustabil: hvornår brydes den?",
               b, {.tstop = 10, .dt = 0.0005_ext, .xr1 = -0.5_ext, .fksrel = 1, .sinke = 1});
}

ExampleFile TrojanPoint() {
  // A star and a planet of 1/1000 solar mass 1 AU apart on a circle; a massless body at L4
  // (60 degrees ahead, 1 AU from both), turning with the pair, so that it stands still in the
  // turning frame.
  const real6::Extended mp = 0.001_ext, M = 1 + mp, w = real6::Sqrt(kG * M);
  const real6::Extended sx = -mp / M, px = 1 / M;
  const real6::Extended lx = sx + 0.5_ext, ly = real6::Sqrt(3.0_ext) / 2;
  Bodies b{{{sx, 0, 0, w * sx, 1, 0.05_ext, 1},
            {px, 0, 0, w * px, mp, 0.02_ext, 1},
            {lx, ly, -w * ly, w * lx, 0, 0.01_ext}}};
  return Write("lagrange.vb3", "Lagrange-punktet L4: et legeme 60 grader foran en tung planet", b,
               {.tstop = 200, .dt = 0.002_ext, .xr1 = -0.5_ext, .fksrel = 1});
}

}  // namespace

std::vector<ExampleFile> ThreeBodyExamples() {
  return {SunEarthMoon(), FigureEight(), Pythagorean(), LagrangeTriangle(), TrojanPoint()};
}

}  // namespace examples
