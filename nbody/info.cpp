// The information screen and the printout of vombern.
#include "nbody/info.h"

#include <string>
#include <string_view>

#include "console/crt.h"
#include "console/numbers.h"
#include "nbody/data_screens.h"
#include "nbody/parameters.h"
#include "screens/info_screen.h"

namespace nbody {

namespace {

using screens::Printout;

// The prefix must end with an opening parenthesis, which is closed here after the index in two
// columns. Body prefixes are ten characters long, so their values start in column 17: "        m("
// and 3 give "        m( 3) = ".
std::string Index(std::string_view prefix, int k) {
  std::string s(prefix);
  s += console::FormatInteger(k, 2).view();
  s += ") = ";
  return s;
}

std::string Pair(std::string_view label, int k, real6::Real6 a, real6::Real6 b) {
  std::string s = Index(label, k);
  s += '(';
  s += Num(a).view();
  s += ',';
  s += Num(b).view();
  s += ')';
  return s;
}

std::string Value(std::string_view label, real6::Real6 v) { return std::string(label) + std::string(Num(v).view()); }

std::string Two(std::string_view l1, real6::Real6 v1, std::string_view l2, real6::Real6 v2) {
  return Value(l1, v1) + Value(l2, v2);
}

std::string Integer(std::string_view label, std::int32_t v) {
  return screens::IntegerLine(label, v);
}

// Four groups with one line per body, each group closed by an empty line. N = 14 gives 4 * 14 + 4
// = 60 lines.
void PrintBodies(Printout& out) {
  const NBodyParameters& p = params;
  for (int k = 1; k <= p.N; ++k) out.Line(Pair("    (x,y)(", k, p.x[k], p.y[k]));
  out.Line();
  for (int k = 1; k <= p.N; ++k) out.Line(Pair("  (vx,vy)(", k, p.vx[k], p.vy[k]));
  out.Line();
  for (int k = 1; k <= p.N; ++k) out.Line(Index("        m(", k) + std::string(Num(p.m[k]).view()));
  out.Line();
  for (int k = 1; k <= p.N; ++k) out.Line(Index("     rmin(", k) + std::string(Num(p.rmin[k]).view()));
  out.Line();
}

// Labels are padded to 16 characters, so the values line up with those of PrintBodies. Integer
// widens the 8-bit flags and formats to 32 bits, which keeps the minus sign of a negative taldec.
void PrintScalars(Printout& out) {
  const NBodyParameters& p = params;
  out.Line(Integer("            N = ", p.N));
  out.Line();
  out.Line(Integer("         fmrk = ", p.fmrk));
  out.Line(Integer("        fgraf = ", p.fgraf));
  out.Line();
  out.Line(Value("       tstart = ", p.tstart));
  out.Line(Value("        tstop = ", p.tstop));
  out.Line(Value("           dt = ", p.dt));
  out.Line();
  out.Line(Two("         xmin = ", p.xmin, "         xmax = ", p.xmax));
  // ymax is left out because StartRun derives it from ymin, the width and fyx: the defaults give
  // -15 + 40 * 0.75 = 15.
  out.Line(Value("         ymin = ", p.ymin));
  out.Line(Value("          fyx = ", p.fyx));
  out.Line();
  out.Line(Integer("      talfelt = ", p.talfelt));
  out.Line(Integer("       taldec = ", p.taldec));
  out.Line(Integer("        sinke = ", p.sinke));
  out.Line();
  out.Line(Two("     xrafmin  = ", p.xrafmin, "     xrafmax  = ", p.xrafmax));
  out.Line(Two("     vrafmin  = ", p.vrafmin, "     vrafmax  = ", p.vrafmax));
  out.Line(Two("     mrafmin  = ", p.mrafmin, "     mrafmax  = ", p.mrafmax));
}

void PrintLines(Printout& out) {
  PrintBodies(out);
  PrintScalars(out);
}

// A constant expression cannot read the changeable values in params, so the texts entry can only
// refer to them, and later edits show up here.
constexpr screens::InfoScreen kInfoScreen{
    .program = "vombern",
    .title = "              *** Information og udskrift af data for N Vomber ***",
    .printTitle = "                          *** Data for N Vomber ***",
    .texts = screens::FileTextsOf(params),
    .printData = PrintLines,
    .key = nullptr,
};

}  // namespace

void ShowInfo() { screens::ShowInfo(kInfoScreen); }

void PrintData() { screens::PrintData(kInfoScreen); }

void InfoMenu() { screens::InfoMenu(kInfoScreen); }

}  // namespace nbody
