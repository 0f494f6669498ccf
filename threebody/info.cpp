// The information screen and the printout of vomber3.
#include "threebody/info.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/crt.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "threebody/parameters.h"
#include "threebody/screen.h"

namespace threebody {

namespace {

constexpr std::size_t kInfoLength = 65;
constexpr std::string_view kNotConnected = "Printer er ikke tilsluttet, tast <ENTER>";

void PadInfo() {
  while (params.info.size() < kInfoLength) params.info += ' ';
}

void NewInfo() {
  const console::PString<65> old = params.info;
  WriteAt(27, 6, "(ENTER uden input = skip input)");
  WriteAt(5, 3, "Skriv information om data (max ");
  console::Write(console::FormatInteger(kInfoLength, 0));
  console::Write(" tegn):");
  console::GotoXY(5, 5);
  params.info = console::ReadLine().view();
  if (params.info.empty()) params.info = old;
  PadInfo();
}

// The printout line by line; once the printer reports an error nothing more is sent.
class Printout {
 public:
  bool Line(std::string_view text = {}) {
    if (ok_) ok_ = console::PrinterWriteLn(text);
    return ok_;
  }
  bool Ok() const { return ok_; }

 private:
  bool ok_ = true;
};

std::string Value(std::string_view label, Real6 v) {
  return std::string(label) + std::string(Num(v).view());
}

std::string Pair(std::string_view label, Real6 a, Real6 b) {
  return std::string(label) + std::string(Num(a).view()) + "," + std::string(Num(b).view()) + ")";
}

std::string Integer(std::string_view label, std::int32_t v) {
  return std::string(label) + std::string(console::FormatInteger(v, 6).view());
}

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
  out.Line(Value("        xmin  = ", p.xmin) + Value("        xmax  = ", p.xmax));
  out.Line(Value("        ymin  = ", p.ymin));
  out.Line(Value("         xr1  = ", p.xr1));
  out.Line(Value("         fyx  = ", p.fyx));
  out.Line();
  out.Line(Integer("     talfelt  = ", p.talfelt));
  out.Line(Integer("      taldec  = ", p.taldec));
  out.Line(Integer("       sinke  = ", p.sinke));
}

void ReportPrinter() {
  WriteAt(5, 4, kNotConnected);
  params.key = console::ReadKey();
}

}  // namespace

void ShowInfo() {
  OpenWindow(1, 18, kBlue);
  WriteAt(1, 1, "              *** Information og udskrift af data for 3 Vomber ***");
  WriteAt(5, 4, "Information om data:");
  WriteAt(5, 6, params.info);
}

void PrintData() {
  Printout out;
  if (!out.Line()) {
    ReportPrinter();
    return;
  }
  out.Line("                          *** Data for 3 Vomber ***");
  out.Line();
  out.Line();
  out.Line("  Bibliotek: " + std::string(params.bibliotek.view()));
  out.Line("  Filnavn: " + std::string(params.filnavn.view()));
  out.Line("  " + std::string(params.info.view()));
  out.Line();
  out.Line();
  PrintBodies(out);
  PrintScalars(out);
  // The form feed stands on a line of its own. A printer that gives up on the way is reported
  // the same way as one that was never there, not ignored.
  if (!out.Line("\f")) ReportPrinter();
}

void InfoMenu() {
  for (;;) {
    ShowInfo();
    OpenWindow(19, 25, kGreen);
    WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
    WriteAt(2, 3, "<1>     Start print");
    WriteAt(2, 4, "<2>     Ny information om data");
    WriteMenuPrompt(50, 6);
    const char key = console::ReadKey();
    if (key == '1') {
      console::ClrScr();
      PrintData();
    }
    if (key == '2') {
      console::ClrScr();
      NewInfo();
    }
    ShowInfo();
    if (IsMenuExit(key)) return;
  }
}

}  // namespace threebody
