// vombern's bodies in the set-up view: the start data of bodies 1..N, the Data 1 labels, and the
// count changed as Data 2 changes it (the first Data 1 page shown again, nothing else touched).
#include "nbody/setup.h"

#include "console/numbers.h"
#include "nbody/parameters.h"

namespace nbody {

namespace {

// Single slot for the whole parameter set, run state and texts included; a second Keep overwrites
// the first.
NBodyParameters kept;

screens::SetupFrame Frame() {
  const NBodyParameters& p = params;
  // ymax is set only when a run starts, so the height goes out as the ratio fyx: xmin -2, xmax 2,
  // ymin -1.5 and fyx 0.75 put the top edge at 1.5.
  return {p.xmin, p.xmax, p.ymin, p.fyx, p.talfelt, p.taldec};
}

int Count() { return params.N; }

screens::SetupBody Body(int i) {
  const NBodyParameters& p = params;
  return {p.x[i], p.y[i], p.vx[i], p.vy[i], BodyColour(i)};
}

void SetPlace(int i, real6::Real6 x, real6::Real6 y) {
  // Changes start data only; the run state takes it over in CopyStartData.
  params.x[i] = x;
  params.y[i] = y;
}

void SetVelocity(int i, real6::Real6 vx, real6::Real6 vy) {
  params.vx[i] = vx;
  params.vy[i] = vy;
}

console::String255 Numbered(std::string_view before, int i, std::string_view after) {
  console::String255 text(before);
  text += console::FormatInteger(i, 2).view();
  text += after;
  return text;
}

console::String255 PlaceLabel(int i) { return Numbered("(x,y)   (", i, ") = ("); }
console::String255 VelocityLabel(int i) { return Numbered("(vx,vy) (", i, ") = ("); }

console::String255 MassText(int i) {
  console::String255 text = Numbered("m   (", i, ") = ");
  text += console::FormatReal(params.m[i], params.talfelt, params.taldec).view();
  return text;
}

console::String255 RminText(int i) {
  console::String255 text = Numbered("rmin(", i, ") = ");
  text += console::FormatReal(params.rmin[i], params.talfelt, params.taldec).view();
  return text;
}

void Keep() { kept = params; }
// Needs an earlier Keep, since kept otherwise holds just the struct's initial values.
void Restore() { params = kept; }

// Filled by position: the four label and text functions share one signature, so swapping them
// would still compile.
constexpr screens::SetupProgram kProgram{Frame,    Count,   Body,    SetPlace,   SetVelocity, PlaceLabel,
                                         VelocityLabel, MassText, RminText, AddBody, RemoveBody, Keep,
                                         Restore};

}  // namespace

bool AddBody(int from, real6::Real6 x, real6::Real6 y, real6::Real6 vx, real6::Real6 vy) {
  NBodyParameters& p = params;
  // Tested before N grows, so that from names an existing body and the new index stays within
  // MaxN.
  if (p.N >= MaxN || from < 1 || from > p.N) return false;
  const int i = ++p.N;
  p.x[i] = x;
  p.y[i] = y;
  p.vx[i] = vx;
  p.vy[i] = vy;
  p.m[i] = p.m[from];
  p.rmin[i] = p.rmin[from];
  p.dataside = 0;
  return true;
}

bool RemoveBody(int i) {
  NBodyParameters& p = params;
  if (p.N <= 1 || i < 1 || i > p.N) return false;
  // Ascending order reads each entry before it is overwritten: with N = 5 and i = 3, body 4 moves
  // to 3, then 5 to 4. Removing the last body copies nothing.
  for (int k = i; k < p.N; ++k) {
    p.x[k] = p.x[k + 1];
    p.y[k] = p.y[k + 1];
    p.vx[k] = p.vx[k + 1];
    p.vy[k] = p.vy[k + 1];
    p.m[k] = p.m[k + 1];
    p.rmin[k] = p.rmin[k + 1];
  }
  --p.N;
  p.dataside = 0;
  return true;
}

screens::SetupEnd SetupMenu() { return screens::RunSetupView(kProgram); }

}  // namespace nbody
