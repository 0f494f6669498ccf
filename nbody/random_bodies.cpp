// The random generation screen of vombern and the generator behind it: a 64-bit Mersenne
// Twister seeded from the time of day at every generation, 53-bit uniform numbers in [0, 1).
#include "nbody/random_bodies.h"

#include <cstdint>
#include <random>
#include <string_view>

#include "console/crt.h"
#include "console/edit.h"
#include "nbody/data_screens.h"
#include "nbody/parameters.h"
#include "real6/extended.h"

namespace nbody {

namespace {

class Uniform {
 public:
  explicit Uniform(std::uint64_t seed) : engine_(seed) {}
  // [0, 1): the top 53 bits of a draw, exact in a real6::Extended.
  real6::Extended Next() { return static_cast<real6::Extended>(engine_() >> 11) * 0x1p-53_ext; }

 private:
  std::mt19937_64 engine_;
};

// The width of a range stored as a Real6. Two bounds far apart can give a width beyond the
// range of Real6; the unrounded width then keeps every drawn value between the bounds.
real6::Extended Width(real6::Real6 low, real6::Real6 high) {
  const real6::Extended exact = static_cast<real6::Extended>(high) - low;
  const real6::Real6 stored = exact;
  return real6::Usable(stored) ? static_cast<real6::Extended>(stored) : exact;
}

void WriteRange(int column, int row, std::string_view label, real6::Real6 value) {
  WriteAt(column, row, label);
  console::Write(Num(value));
}

void EditRange(std::string_view title, std::string_view minLabel, real6::Real6& low,
               std::string_view maxLabel, real6::Real6& high) {
  OpenWindow(19, 25, kGreen);
  WriteAt(23, 1, title);
  console::InputReal(minLabel, low);
  console::InputReal(maxLabel, high);
}

// The screen with its menu below.
void DrawRandomMenu() {
  ShowRandomRanges();
  OpenWindow(19, 25, kGreen);
  WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
  WriteAt(2, 3, "<1>     Nye data for xrafmin,xrafmax");
  WriteAt(2, 4, "<2>     Nye data for vrafmin,vrafmax");
  WriteAt(42, 3, "<3>     Nye data for mrafmin,mrafmax");
  WriteAt(42, 4, "<4>     Udf\x9Br rafling");
  WriteAt(42, 5, "               (gamle data slettes!)");
  WriteMenuPrompt(50, 6);
}

void ActOnRandomKey(char key) {
  NBodyParameters& p = params;
  switch (key) {
    case '1': EditRange("*** Data for xrafmin,xrafmax ***", "xrafmin", p.xrafmin, "xrafmax", p.xrafmax); break;
    case '2': EditRange("*** Data for vrafmin,vrafmax ***", "vrafmin", p.vrafmin, "vrafmax", p.vrafmax); break;
    case '3': EditRange("*** Data for mrafmin,mrafmax ***", "mrafmin", p.mrafmin, "mrafmax", p.mrafmax); break;
    case '4': GenerateBodies(); break;
    default: break;
  }
}

}  // namespace

void ShowRandomRanges() {
  const NBodyParameters& p = params;
  OpenWindow(1, 18, kBlue);
  WriteAt(1, 1, "                         *** Rafling med N Vomber ***");
  WriteRange(2, 3, "xrafmin  = ", p.xrafmin);
  WriteRange(2, 4, "xrafmax  = ", p.xrafmax);
  WriteRange(2, 6, "vrafmin  = ", p.vrafmin);
  WriteRange(2, 7, "vrafmax  = ", p.vrafmax);
  WriteRange(42, 3, "mrafmin  = ", p.mrafmin);
  WriteRange(42, 4, "mrafmax  = ", p.mrafmax);
  if (p.raflet == 1) WriteAt(42, 12, "Rafling udf\x9Brt");
}

void GenerateBodies() {
  NBodyParameters& p = params;
  p.raflet = 1;
  Uniform random(console::TimeOfDayMicros());
  const real6::Extended dx = Width(p.xrafmin, p.xrafmax);
  const real6::Extended dv = Width(p.vrafmin, p.vrafmax);
  const real6::Extended dm = Width(p.mrafmin, p.mrafmax);
  for (int i = 1; i <= p.N; ++i) {
    p.x[i] = p.xrafmin + dx * random.Next();
    p.y[i] = p.xrafmin + dx * random.Next();
    p.vx[i] = p.vrafmin + dv * random.Next();
    p.vy[i] = p.vrafmin + dv * random.Next();
    p.m[i] = p.mrafmin + dm * random.Next();
  }
}

void RandomMenu() {
  params.raflet = 0;
  screens::RunMenu(DrawRandomMenu, ActOnRandomKey);
}

}  // namespace nbody
