// The information screen and the printout of vomber3.
#include "threebody/info.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/crt.h"
#include "console/numbers.h"
#include "screens/info_screen.h"
#include "threebody/parameters.h"
#include "threebody/screen.h"

namespace threebody {

namespace {

using screens::Printout;

// The text is copied out of the view within the same expression, while whatever Num returned is
// still alive; keeping the view for a later statement could leave it dangling.
std::string Value(std::string_view label, Real6 v) {
  return std::string(label) + std::string(Num(v).view());
}

// The label must end with the opening parenthesis, since only the closing one is added here:
// "(x1,y1)  =  (" with the texts a and b becomes "(x1,y1)  =  (a,b)".
std::string Pair(std::string_view label, Real6 a, Real6 b) {
  return std::string(label) + std::string(Num(a).view()) + "," + std::string(Num(b).view()) + ")";
}

// The byte-sized flags, such as fmrk1, widen to 32 bits on the way in, so they are handled as
// numbers and not as characters.
std::string Integer(std::string_view label, std::int32_t v) {
  return screens::IntegerLine(label, v);
}

// Positions and velocities come from the parameter set's own fields, not from stopdata, which is
// what the steps advance; the printout therefore gives the start data even after a run. Each label
// is padded so that the name ends in column 12 and the equals signs line up. The closing empty
// line separates this part from the scalars.
void PrintBodies(Printout& out) {
  const ThreeBodyParameters& p = params;
  out.Line(Pair("     (x1,y1)  =  (", p.x1, p.y1));
  out.Line(Pair("     (x2,y2)  =  (", p.x2, p.y2));
  out.Line(Pair("     (x3,y3)  =  (", p.x3, p.y3));
  out.Line();
  out.Line(Pair("   (vx1,vy1)  =  (", p.vx1, p.vy1));
  out.Line(Pair("   (vx2,vy2)  =  (", p.vx2, p.vy2));
  out.Line(Pair("   (vx3,vy3)  =  (", p.vx3, p.vy3));
  out.Line();
  out.Line(Value("          m1  = ", p.m1));
  out.Line(Value("          m2  = ", p.m2));
  out.Line(Value("          m3  = ", p.m3));
  out.Line();
  out.Line(Value("       rmin1  = ", p.rmin1));
  out.Line(Value("       rmin2  = ", p.rmin2));
  out.Line(Value("       rmin3  = ", p.rmin3));
  out.Line();
}

void PrintScalars(Printout& out) {
  const ThreeBodyParameters& p = params;
  // In the plain frame's step, 1 makes the body a moving marker and any other value makes it leave
  // a trail.
  out.Line(Integer("       fmrk1  = ", p.fmrk1));
  out.Line(Integer("       fmrk2  = ", p.fmrk2));
  out.Line(Integer("       fmrk3  = ", p.fmrk3));
  out.Line(Integer("       fgraf  = ", p.fgraf));
  out.Line(Integer("      fksrel  = ", p.fksrel));
  out.Line();
  out.Line(Value("      tstart  = ", p.tstart));
  out.Line(Value("       tstop  = ", p.tstop));
  out.Line(Value("          dt  = ", p.dt));
  out.Line();
  // Both limits share one line; the padding of the second label is what keeps them apart.
  out.Line(Value("        xmin  = ", p.xmin) + Value("        xmax  = ", p.xmax));
  out.Line(Value("        ymin  = ", p.ymin));
  out.Line(Value("         xr1  = ", p.xr1));
  out.Line(Value("         fyx  = ", p.fyx));
  out.Line();
  out.Line(Integer("     talfelt  = ", p.talfelt));
  out.Line(Integer("      taldec  = ", p.taldec));
  out.Line(Integer("       sinke  = ", p.sinke));
}

// Called through kInfoScreen.printData; it reads params at that moment, so changed parameters show
// up in the next printout.
void PrintLines(Printout& out) {
  PrintBodies(out);
  PrintScalars(out);
}

// A printer that gives up on the way counts as one that is not there; the key that closes the
// message stays in the parameter set's key.
constexpr screens::InfoScreen kInfoScreen{
    .program = "vomber3",
    .title = "              *** Information og udskrift af data for 3 Vomber ***",
    .printTitle = "                          *** Data for 3 Vomber ***",
    .texts = screens::FileTextsOf(params),
    .printData = PrintLines,
    .key = &params.key,
};

}  // namespace

void ShowInfo() { screens::ShowInfo(kInfoScreen); }

void PrintData() { screens::PrintData(kInfoScreen); }

void InfoMenu() { screens::InfoMenu(kInfoScreen); }

}  // namespace threebody
