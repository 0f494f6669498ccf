// The information screen and the printout of vombern.
#include "nbody/info.h"

#include <string>
#include <string_view>

#include "console/crt.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "nbody/data_screens.h"
#include "nbody/parameters.h"

namespace nbody {

namespace {

constexpr int kInfoLength = 65;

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

// The printout line by line; false as soon as the printer reports an error.
class Printout {
 public:
  bool Line(std::string_view text = {}) {
    if (ok_) ok_ = console::PrinterWriteLn(text);
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
};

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
  return std::string(label) + std::string(console::FormatInteger(v, 6).view());
}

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

void ReportPrinter(std::string_view message) {
  WriteAt(5, 4, message);
  console::ReadKey();
}

}  // namespace

void ShowInfo() {
  OpenWindow(1, 18, kBlue);
  WriteAt(1, 1, "              *** Information og udskrift af data for N Vomber ***");
  WriteAt(5, 4, "Information om data:");
  WriteAt(5, 6, params.info);
}

void PrintData() {
  Printout out;
  if (!out.Line()) {
    ReportPrinter("Printer er ikke tilsluttet, tast <ENTER>");
    return;
  }
  out.Line("                          *** Data for N Vomber ***");
  out.Line();
  out.Line();
  out.Line("  Bibliotek: " + std::string(params.bibliotek.view()));
  out.Line("  Filnavn: " + std::string(params.filnavn.view()));
  out.Line("  " + std::string(params.info.view()));
  out.Line();
  out.Line();
  PrintBodies(out);
  PrintScalars(out);
  // The form feed stands on a line of its own. A printer that gives up on the way is reported,
  // not ignored.
  if (out.Line("\f")) return;
  ReportPrinter("Udskriften blev afbrudt af printeren, tast <ENTER>");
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

}  // namespace nbody
