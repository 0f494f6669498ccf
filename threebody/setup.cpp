// vomber3's bodies in the set-up view: the named start fields of bodies 1..3 and the Data 1
// labels; always three bodies, so nothing is added or removed.
#include "threebody/setup.h"

#include "console/numbers.h"
#include "threebody/parameters.h"

namespace threebody {

namespace {

ThreeBodyParameters kept;

struct Fields {
  Real6 *x, *y, *vx, *vy, *m, *rmin;
  std::uint8_t colour;
};

Fields Of(int i) {
  ThreeBodyParameters& p = params;
  switch (i) {
    case 1: return {&p.x1, &p.y1, &p.vx1, &p.vy1, &p.m1, &p.rmin1, p.col1};
    case 2: return {&p.x2, &p.y2, &p.vx2, &p.vy2, &p.m2, &p.rmin2, p.col2};
    default: return {&p.x3, &p.y3, &p.vx3, &p.vy3, &p.m3, &p.rmin3, p.col3};
  }
}

screens::SetupFrame Frame() {
  const ThreeBodyParameters& p = params;
  return {p.xmin, p.xmax, p.ymin, p.fyx, p.talfelt, p.taldec};
}

int Count() { return 3; }

screens::SetupBody Body(int i) {
  const Fields f = Of(i);
  return {*f.x, *f.y, *f.vx, *f.vy, f.colour};
}

void SetPlace(int i, Real6 x, Real6 y) {
  const Fields f = Of(i);
  *f.x = x;
  *f.y = y;
}

void SetVelocity(int i, Real6 vx, Real6 vy) {
  const Fields f = Of(i);
  *f.vx = vx;
  *f.vy = vy;
}

// "(x2,y2)  =  (" and "(vx2,vy2)  =  (" as Data 1 writes them (without the row's leading
// number, so that place and velocity fit one row of the picture).
console::String255 PlaceLabel(int i) {
  const char d = static_cast<char>('0' + i);
  const char text[] = {'(', 'x', d, ',', 'y', d, ')', ' ', ' ', '=', ' ', ' ', '('};
  return console::String255(std::string_view(text, sizeof text));
}

console::String255 VelocityLabel(int i) {
  const char d = static_cast<char>('0' + i);
  const char text[] = {'(', 'v', 'x', d, ',', 'v', 'y', d, ')', ' ', ' ', '=', ' ', ' ', '('};
  return console::String255(std::string_view(text, sizeof text));
}

// "m2  = " and "rmin2  = " and the value, as Data 1 writes them after the row's number.
console::String255 Named(int i, std::string_view name, Real6 value) {
  const char d = static_cast<char>('0' + i);
  console::String255 text;
  text += name;
  text += d;
  text += "  = ";
  text += console::FormatReal(value, params.talfelt, params.taldec).view();
  return text;
}

console::String255 MassText(int i) { return Named(i, "m", *Of(i).m); }
console::String255 RminText(int i) { return Named(i, "rmin", *Of(i).rmin); }

void Keep() { kept = params; }
void Restore() { params = kept; }

constexpr screens::SetupProgram kProgram{Frame,    Count,   Body,    SetPlace, SetVelocity, PlaceLabel,
                                         VelocityLabel, MassText, RminText, nullptr, nullptr, Keep,
                                         Restore};

}  // namespace

screens::SetupEnd SetupMenu() { return screens::RunSetupView(kProgram); }

}  // namespace threebody
