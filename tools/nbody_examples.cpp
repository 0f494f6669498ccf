// The example data sets of vombern. Each starts from the program's defaults, puts in the bodies
// (heliocentric or about a pair's barycentre, as the sources give them), moves everything to
// the centre of mass at rest, and is written by the program's own formatter.
#include <cmath>
#include <string_view>
#include <vector>

#include "nbody/data_files.h"
#include "nbody/parameters.h"
#include "platform/cp865.h"
#include "tools/examples.h"
#include "real6/extended.h"

namespace examples {

namespace {

using nbody::params;

struct Body {
  real6::Extended x = 0, y = 0, vx = 0, vy = 0, m = 0, rmin = 0;
};

struct Look {
  real6::Extended tstop = 1, dt = 0.001_ext;
  real6::Extended xmin = -1.5_ext, xmax = 1.5_ext, fyx = 0.75_ext;
  int talfelt = 10, taldec = 3;
  int fmrk = 0;
};

// A body on a circular orbit of radius r at angle a about a centre of mass M at (cx, cy)
// moving with (cvx, cvy), counter-clockwise.
Body Circular(real6::Extended M, real6::Extended r, real6::Extended a, real6::Extended m, real6::Extended rmin,
              const Body& centre = {}) {
  const real6::Extended v = real6::Sqrt(kG * M / r);
  return {centre.x + r * real6::Cos(a), centre.y + r * real6::Sin(a),
          centre.vx - v * real6::Sin(a), centre.vy + v * real6::Cos(a), m, rmin};
}

// Every position and velocity taken relative to the centre of mass, so that it rests at 0.
void ToBarycentre(std::vector<Body>& bodies) {
  real6::Extended M = 0, X = 0, Y = 0, U = 0, V = 0;
  for (const Body& b : bodies) {
    M += b.m;
    X += b.m * b.x;
    Y += b.m * b.y;
    U += b.m * b.vx;
    V += b.m * b.vy;
  }
  if (M == 0) return;
  for (Body& b : bodies) {
    b.x -= X / M;
    b.y -= Y / M;
    b.vx -= U / M;
    b.vy -= V / M;
  }
}

ExampleFile Write(std::string_view name, std::string_view infoUtf8, const std::vector<Body>& bodies,
                  const Look& look) {
  nbody::SetDefaults();
  params.info = platform::Utf8ToCp865(infoUtf8);
  params.N = static_cast<std::uint8_t>(bodies.size());
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    const Body& b = bodies[k];
    const std::size_t i = k + 1;
    params.x[i] = b.x;
    params.y[i] = b.y;
    params.vx[i] = b.vx;
    params.vy[i] = b.vy;
    params.m[i] = b.m;
    params.rmin[i] = b.rmin;
  }
  params.fmrk = static_cast<std::uint8_t>(look.fmrk);
  params.tstart = 0;
  params.tstop = look.tstop;
  params.dt = look.dt;
  params.xmin = look.xmin;
  params.xmax = look.xmax;
  params.fyx = look.fyx;
  params.ymin = -(static_cast<real6::Extended>(params.xmax) - params.xmin) * params.fyx / 2;
  params.talfelt = static_cast<std::int8_t>(look.talfelt);
  params.taldec = static_cast<std::int8_t>(look.taldec);
  params.sinke = 0;
  return {std::string(name), nbody::FormatDataFile(params)};
}

// Masses in solar masses from the planetary fact sheet (10^24 kg) and the Sun's 1.989e30 kg.
constexpr real6::Extended kSunKg24 = 1.989e6_ext;
constexpr real6::Extended kMercury = 0.330_ext / kSunKg24, kVenus = 4.87_ext / kSunKg24,
                      kEarth = 5.97_ext / kSunKg24, kMoon = 0.073_ext / kSunKg24,
                      kMars = 0.642_ext / kSunKg24, kJupiter = 1898.0_ext / kSunKg24,
                      kSaturn = 568.0_ext / kSunKg24, kUranus = 86.8_ext / kSunKg24,
                      kNeptune = 102.0_ext / kSunKg24;
constexpr real6::Extended kMoonDistance = 384400.0_ext / 149597870.7_ext;  // AU

ExampleFile SolarSystem() {
  const real6::Extended a[] = {0.387_ext, 0.723_ext, 1.0_ext, 1.524_ext, 5.203_ext, 9.537_ext, 19.19_ext, 30.07_ext};
  const real6::Extended m[] = {kMercury, kVenus, kEarth, kMars, kJupiter, kSaturn, kUranus, kNeptune};
  std::vector<Body> bodies{{0, 0, 0, 0, 1, 0.005_ext}};
  for (int k = 0; k < 8; ++k) bodies.push_back(Circular(1 + m[k], a[k], 0, m[k], 0.001_ext));
  ToBarycentre(bodies);
  return Write("solsys.vbn", "Solsystemet: Solen og de otte planeter, massemidtpunktet i ro",
               bodies,
               {.tstop = 165, .dt = 0.002_ext, .xmin = -35, .xmax = 35, .talfelt = 12, .taldec = -1});
}

ExampleFile SunEarthMoon() {
  // The Earth-Moon barycentre on a circular orbit of 1 AU; Earth and Moon circle it.
  const real6::Extended mem = kEarth + kMoon;
  const Body barycentre = Circular(1 + mem, 1, 0, mem, 0);
  // Earth and Moon on either side of it, sharing their relative speed in the mass ratio.
  const real6::Extended vrel = real6::Sqrt(kG * mem / kMoonDistance);
  const Body earth{barycentre.x - kMoonDistance * kMoon / mem, 0, 0,
                   barycentre.vy - vrel * kMoon / mem, kEarth, 1e-5_ext};
  const Body moon{barycentre.x + kMoonDistance * kEarth / mem, 0, 0,
                  barycentre.vy + vrel * kEarth / mem, kMoon, 1e-5_ext};
  std::vector<Body> bodies{{0, 0, 0, 0, 1, 0.005_ext}, earth, moon};
  ToBarycentre(bodies);
  return Write("sjm.vbn", "Sol, Jord og Måne med rmin 1e-5: Månen følger Jorden", bodies,
               {.tstop = 1, .dt = 1e-4_ext, .xmin = -1.5_ext, .xmax = 1.5_ext, .talfelt = 13, .taldec = -1});
}

ExampleFile Kepler() {
  // e = 0.6, a = 1: perihelion 0.4 AU, speed there sqrt(G (1 + e) / q).
  const real6::Extended e = 0.6_ext, q = 0.4_ext;
  std::vector<Body> bodies{{0, 0, 0, 0, 1, 0.005_ext},
                           {q, 0, 0, real6::Sqrt(kG * (1 + e) / q), 0, 0.005_ext}};
  return Write("kepler.vbn", "Keplers love: en ellipsebane med e = 0,6 og a = 1 AE", bodies,
               {.tstop = 1, .dt = 0.005_ext, .xmin = -2, .xmax = 1});
}

ExampleFile Passes() {
  // One start point, four speeds: circular, elliptic, parabolic (escape speed), hyperbolic.
  // Two bodies at one point stop a run, so the four start 1e-6 AU apart along the y axis, far
  // below a pixel; being massless they do not pull on each other.
  const real6::Extended vc = real6::Sqrt(kG), ve = real6::Sqrt(2 * kG);
  std::vector<Body> bodies{{0, 0, 0, 0, 1, 0.005_ext}};
  int k = 0;
  for (const real6::Extended v : {vc, 1.2_ext * vc, ve, 1.2_ext * ve})
    bodies.push_back({1, 1e-6_ext * k++, 0, v, 0, 0.005_ext});
  return Write("baner.vbn", "Cirkel, ellipse, parabel og hyperbel fra samme startpunkt", bodies,
               {.tstop = 3, .dt = 0.001_ext, .xmin = -5, .xmax = 3});
}

ExampleFile GravityAssist() {
  // Jupiter at 5.2 AU; the probe leaves 1 AU on an ellipse reaching 7 AU and passes behind
  // Jupiter (start angle found by a search of the closest approach, about 0.024 AU).
  const real6::Extended aJ = 5.2_ext, angleJ = 1.79_ext, aProbe = 4.0_ext;
  const Body sun{0, 0, 0, 0, 1, 0.005_ext};
  const Body jupiter = Circular(1 + kJupiter, aJ, angleJ, kJupiter, 0.0005_ext);
  const Body probe{1, 0, 0, real6::Sqrt(kG * (2 / 1.0_ext - 1 / aProbe)), 0, 0.0001_ext};
  std::vector<Body> bodies{sun, jupiter, probe};
  ToBarycentre(bodies);
  return Write("slynge.vbn", "Slyngeffekt: en sonde får fart af Jupiter og når langt ud", bodies,
               {.tstop = 5, .dt = 0.0005_ext, .xmin = -10, .xmax = 10});
}

ExampleFile Trojans() {
  // Sun and Jupiter on a circle; massless bodies at L4 and L5 (60 degrees ahead and behind
  // on Jupiter's circle about the barycentre, turning with it), and one of each 0.15 rad
  // further on, which swings about the point.
  const real6::Extended aJ = 5.203_ext, M = 1 + kJupiter;
  const real6::Extended w = real6::Sqrt(kG * M / (aJ * aJ * aJ));
  const Body sun{-aJ * kJupiter / M, 0, 0, -w * aJ * kJupiter / M, 1, 0.005_ext};
  const Body jupiter{aJ / M, 0, 0, w * aJ / M, kJupiter, 0.0005_ext};
  std::vector<Body> bodies{sun, jupiter};
    for (const real6::Extended side : {1.0_ext, -1.0_ext})
    for (const real6::Extended swing : {0.0_ext, 0.15_ext}) {
      // On Jupiter's circle about the Sun, 60 degrees (and 0.15 rad more) from Jupiter.
      const real6::Extended angle = side * (kPi / 3 + swing);
      const real6::Extended px = sun.x + aJ * real6::Cos(angle), py = aJ * real6::Sin(angle);
      bodies.push_back({px, py, -w * py, w * px, 0, 0.001_ext});
    }
  return Write("trojan.vbn", "Trojanere: masseløse legemer i L4 og L5 ved Solen og Jupiter",
               bodies, {.tstop = 600, .dt = 0.01_ext, .xmin = -8, .xmax = 8});
}

ExampleFile Kepler16() {
  // Kepler-16 (AB)b as a circular planar system: the stars 0.22431 AU apart, the planet at
  // 0.7048 AU about their barycentre on the line of the stars, its speed with the pull of the
  // pair's elongation averaged over their orbit (the quadrupole term).
  const real6::Extended mA = 0.6897_ext, mB = 0.20255_ext, mb = 0.333_ext * kJupiter;
  const real6::Extended ab = 0.22431_ext, ap = 0.7048_ext, M = mA + mB;
  const Body pair{0, 0, 0, 0, M, 0};
  const real6::Extended vrel = real6::Sqrt(kG * M / ab);
  Body a{-ab * mB / M, 0, 0, -vrel * mB / M, mA, 0.003_ext};
  Body b{ab * mA / M, 0, 0, vrel * mA / M, mB, 0.001_ext};
  const real6::Extended quadrupole = 0.75_ext * (mA * mB / (M * M)) * (ab / ap) * (ab / ap);
  Body planet = Circular(M + mb, ap, 0, mb, 0.0004_ext, pair);
  planet.vx *= real6::Sqrt(1 + quadrupole);
  planet.vy *= real6::Sqrt(1 + quadrupole);
  std::vector<Body> bodies{a, b, planet};
  ToBarycentre(bodies);
  return Write("kepler16.vbn", "Kepler-16: en planet om to stjerner (cirkulær, plan udgave)",
               bodies, {.tstop = 2, .dt = 0.0005_ext, .xmin = -1.2_ext, .xmax = 1.2_ext});
}


ExampleFile FigureEight() {
  // The figure-eight of Chenciner and Montgomery (initial values of Simo) with G = 1 kept by
  // masses of 1/G: lengths, velocities and the period 6.32591398 stay as published.
  const real6::Extended m = 1 / kG;
  const real6::Extended x = 0.97000436_ext, y = -0.24308753_ext, vx = -0.93240737_ext, vy = -0.86473146_ext;
  std::vector<Body> bodies{{x, y, -vx / 2, -vy / 2, m, 0.01_ext},
                           {-x, -y, -vx / 2, -vy / 2, m, 0.01_ext},
                           {0, 0, vx, vy, m, 0.01_ext}};
  return Write("ottetal.vbn", "Ottetallet: tre lige store masser i en ottetalsbane", bodies,
               {.tstop = 19, .dt = 0.001_ext});
}

}  // namespace

std::vector<ExampleFile> NBodyExamples() {
  return {SolarSystem(), FigureEight(), SunEarthMoon(), Kepler(), Passes(), GravityAssist(),
          Trojans(), Kepler16()};
}

}  // namespace examples
