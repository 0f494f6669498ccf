// Data 1 (the bodies, seven to a page) and Data 2 (N, flags, time, KS, number format) with
// their menus, body loops, the N prompt and the field loops.
#include "nbody/data_screens.h"

#include <string>

#include "console/edit.h"
#include "screens/field_loop.h"

namespace nbody {

namespace {

// The lower window of both screens: rows 19-25, yellow on green.
void OpenLowerWindow() { OpenWindow(19, 25, kGreen); }

// The first 12 characters of a typed line count, as in the edit routines.
console::PString<12> ReadInputText() { return console::ReadLine().view(); }

int PageCount() { return (params.N - 1) / 7 + 1; }

std::string BodyLabel(std::string_view prefix, int k) {
  std::string label(prefix);
  label += console::FormatInteger(k, 2).view();
  label += ')';
  return label;
}

// A body loop: asks for a body number until the empty input, and edits one or two of its fields
// under their labels.
void BodyLoop(std::string_view title, std::string_view prefix1, BodyArray& field1,
              std::string_view prefix2, BodyArray* field2) {
  for (;;) {
    OpenLowerWindow();
    WriteAt(23, 1, title);
    WriteAt(15, 3, "Vombe nummer (ENTER = exit)...");
    const auto input = ReadInputText();
    if (input.empty()) return;
    const console::IntegerParse number = console::ParseInteger(input);
    if (number.errorPos != 0 || number.value < 1 || number.value > params.N) continue;
    const int k = number.value;
    console::InputReal(BodyLabel(prefix1, k), field1[k]);
    if (field2 != nullptr) console::InputReal(BodyLabel(prefix2, k), (*field2)[k]);
    ShowData1();
  }
}

// The screen with its menu below.
void DrawData1Menu() {
  ShowData1();
  OpenLowerWindow();
  WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
  WriteAt(2, 3, "<1>     Nye startdata for x,y");
  WriteAt(2, 4, "<2>     Nye startdata for vx,vy");
  WriteAt(2, 6, "<5>     Nye startdata = stopdata");
  WriteAt(42, 3, "<3>     Nye data for m");
  WriteAt(42, 4, "<4>     Nye data for rmin");
  if (params.N > 7) WriteAt(42, 6, "<6>     Data for flere vomber");
  WriteMenuPrompt(50, 7);
}

void ActOnData1Key(char key) {
  switch (key) {
    case '1': BodyLoop("*** Startdata for x,y ***", "x(", params.x, "y(", &params.y); break;
    case '2': BodyLoop("*** Startdata for vx,vy ***", "vx(", params.vx, "vy(", &params.vy); break;
    case '3': BodyLoop("*** Startdata for m ***", "m(", params.m, "", nullptr); break;
    case '4': BodyLoop("*** Startdata for rmin ***", "rmin(", params.rmin, "", nullptr); break;
    case '5': StopDataToStartData(); break;
    case '6': params.dataside = static_cast<std::uint8_t>((params.dataside + 1) % PageCount()); break;
    default: break;
  }
}

// ---- Data 2 ----

void WriteIntegerValue(int column, int row, std::string_view label, std::int32_t value) {
  WriteAt(column, row, label);
  console::Write(console::FormatInteger(value, 6));
}

void WriteRealValue(int column, int row, std::string_view label, real6::Real6 value) {
  WriteAt(column, row, label);
  console::Write(Num(value));
}

// The N prompt: asks again until the empty input or a whole number 1..MaxN; the page of Data 1
// starts again at the first in every case.
void NPrompt() {
  OpenLowerWindow();
  WriteAt(23, 1, "*** Nye data for antal vomber ***");
  const std::uint8_t oldN = params.N;
  for (;;) {
    WriteAt(27, 6, "(ENTER uden input = skip input)");
    console::GotoXY(15, 5);
    WriteBlanks(69);
    WriteAt(15, 5, "N (max ");
    console::Write(console::FormatInteger(MaxN, 0));
    console::Write(") = ");
    const auto input = ReadInputText();
    if (input.empty()) {
      params.N = oldN;
      break;
    }
    const console::IntegerParse number = console::ParseInteger(input);
    if (number.errorPos == 0 && number.value >= 1 && number.value <= MaxN) {
      params.N = static_cast<std::uint8_t>(number.value);
      break;
    }
  }
  params.dataside = 0;
}

void ActOnField(char menuKey, char key) {
  NBodyParameters& p = params;
  switch (menuKey) {
    case '2':
      if (key == '1') p.fmrk = screens::Toggled(p.fmrk);
      if (key == '2') p.fgraf = screens::Toggled(p.fgraf);
      break;
    case '3': screens::EditTime(key, p.tstart, p.tstop, p.dt); break;
    case '4':
      if (key == '1') screens::EditKsWidth(p.xmin, p.xmax, p.ymin, p.fyx);
      if (key == '2') console::InputReal("ymin", p.ymin);
      if (key == '3') screens::EditKsRatio(p.fyx, p.ymin, p.xmin, p.xmax);
      break;
    case '5': screens::EditNumberFormat(key, p.talfelt, p.taldec, p.sinke); break;
    default: break;
  }
}

// A field loop: one key picks a field; only ENTER ends it. The flags are on menu key "2".
void FieldLoop(char menuKey) { screens::Data2FieldLoop(menuKey, '2', ActOnField, ShowData2); }

// The screen with its menu below.
void DrawData2Menu() {
  ShowData2();
  OpenLowerWindow();
  WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
  WriteAt(2, 3, "<1>     Nye data for antal vomber");
  WriteAt(2, 4, "<2>     Nye data for flag (toggle)");
  WriteAt(2, 5, "<3>     Nye data for tid");
  WriteAt(42, 3, "<4>     Nye data for KS");
  WriteAt(42, 4, "<5>     Nye data for andet");
  WriteMenuPrompt(50, 6);
}

void ActOnData2Key(char key) {
  if (key == '1') NPrompt();
  if (key >= '2' && key <= '5') FieldLoop(key);
}

}  // namespace

// "Nye startdata = stopdata": the stop data of the last run become the start data.
void StopDataToStartData() {
  params.tstart = params.t;
  for (int k = 1; k <= params.N; ++k) {
    params.x[k] = params.state[4 * k - 3];
    params.y[k] = params.state[4 * k - 2];
    params.vx[k] = params.state[4 * k - 1];
    params.vy[k] = params.state[4 * k];
  }
}

void ShowData1() {
  OpenWindow(1, 18, kBlue);
  WriteAt(1, 1, "                         *** Data 1 for N Vomber ***");
  const int first = 7 * params.dataside;
  int r = 7 * (params.dataside + 1) <= params.N ? 7 : params.N - first;
  if (r < 0) r = 0;
  for (int i = 1; i <= r; ++i) {
    const int k = first + i;
    const auto number = console::FormatInteger(k, 2);
    WriteAt(2, i + 2, "(x,y)   (");
    console::Write(number);
    console::Write(") = (");
    console::Write(Num(params.x[k]));
    console::Write(",");
    console::Write(Num(params.y[k]));
    console::Write(")");
    WriteAt(2, r + 3 + i, "(vx,vy) (");
    console::Write(number);
    console::Write(") = (");
    console::Write(Num(params.vx[k]));
    console::Write(",");
    console::Write(Num(params.vy[k]));
    console::Write(")");
    WriteAt(50, i + 2, "m   (");
    console::Write(number);
    console::Write(") = ");
    console::Write(Num(params.m[k]));
    WriteAt(50, r + 3 + i, "rmin(");
    console::Write(number);
    console::Write(") = ");
    console::Write(Num(params.rmin[k]));
  }
}

void Data1Menu() { screens::RunMenu(DrawData1Menu, ActOnData1Key); }

void ShowData2() {
  const NBodyParameters& p = params;
  OpenWindow(1, 18, kBlue);
  WriteAt(1, 1, "                         *** Data 2 for N Vomber ***");
  WriteAt(2, 3, "Antal vomber");
  WriteIntegerValue(2, 4, "*            N  = ", p.N);
  WriteAt(2, 8, "Data for flag");
  WriteIntegerValue(2, 9, "1         fmrk  = ", p.fmrk);
  WriteIntegerValue(2, 10, "2        fgraf  = ", p.fgraf);
  WriteAt(2, 14, "Data for tid");
  WriteRealValue(2, 15, "1.      tstart  = ", p.tstart);
  WriteRealValue(2, 16, "2.       tstop  = ", p.tstop);
  WriteRealValue(2, 17, "3.          dt  = ", p.dt);
  WriteAt(42, 3, "Data for KS");
  WriteRealValue(42, 4, "1.        xmin  = ", p.xmin);
  WriteRealValue(42, 5, "          xmax  = ", p.xmax);
  WriteRealValue(42, 6, "2.        ymin  = ", p.ymin);
  WriteRealValue(42, 7, "3.         fyx  = ", p.fyx);
  WriteAt(42, 14, "Data for andet");
  WriteIntegerValue(42, 15, "1.     talfelt  = ", p.talfelt);
  WriteIntegerValue(42, 16, "2.      taldec  = ", p.taldec);
  WriteIntegerValue(42, 17, "3.       sinke  = ", p.sinke);
}

void Data2Menu() { screens::RunMenu(DrawData2Menu, ActOnData2Key); }

}  // namespace nbody
