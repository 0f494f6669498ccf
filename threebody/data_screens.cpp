// Data 1 (start positions, velocities, masses and minimum distances of the three bodies) and
// Data 2 (flags, time, KS, number format) with their menus, body loops and field loops.
#include "threebody/data_screens.h"

#include <cstdint>
#include <string_view>

#include "console/edit.h"
#include "threebody/screen.h"

namespace threebody {

namespace {

// The lower window of both screens: rows 19-25, yellow on green.
void OpenLowerWindow() { OpenWindow(19, 25, kGreen); }

// ---- Data 1 ----

void WritePair(int row, std::string_view label, Real6 a, Real6 b) {
  WriteAt(2, row, label);
  console::Write(Num(a));
  console::Write(',');
  console::Write(Num(b));
  console::Write(')');
}

void WriteValue(int column, int row, std::string_view label, Real6 v) {
  WriteAt(column, row, label);
  console::Write(Num(v));
}

// What key k (body 1..3) of a body loop edits.
void EditBody(char menuKey, char key) {
  ThreeBodyParameters& p = params;
  switch (key == '1' || key == '2' || key == '3' ? menuKey : 0) {
    case '1':
      if (key == '1') { console::InputReal("x1", p.x1); console::InputReal("y1", p.y1); }
      if (key == '2') { console::InputReal("x2", p.x2); console::InputReal("y2", p.y2); }
      if (key == '3') { console::InputReal("x3", p.x3); console::InputReal("y3", p.y3); }
      break;
    case '2':
      if (key == '1') { console::InputReal("vx1", p.vx1); console::InputReal("vy1", p.vy1); }
      if (key == '2') { console::InputReal("vx2", p.vx2); console::InputReal("vy2", p.vy2); }
      if (key == '3') { console::InputReal("vx3", p.vx3); console::InputReal("vy3", p.vy3); }
      break;
    case '3':
      if (key == '1') console::InputReal("m1", p.m1);
      if (key == '2') console::InputReal("m2", p.m2);
      if (key == '3') console::InputReal("m3", p.m3);
      break;
    case '4':
      if (key == '1') console::InputReal("rmin1", p.rmin1);
      if (key == '2') console::InputReal("rmin2", p.rmin2);
      if (key == '3') console::InputReal("rmin3", p.rmin3);
      break;
    default: break;
  }
}

std::string_view BodyLoopTitle(char menuKey) {
  switch (menuKey) {
    case '1': return "*** Nye startdata for x,y ***";
    case '2': return "*** Nye startdata for vx,vy ***";
    case '3': return "*** Nye data for m ***";
    default: return "*** Nye data for rmin ***";
  }
}

// A body loop: one key picks a body; only ENTER ends it.
void BodyLoop(char menuKey) {
  for (;;) {
    OpenLowerWindow();
    WriteAt(23, 1, BodyLoopTitle(menuKey));
    WriteAt(15, 3, "Data nummer (ENTER = exit)...");
    const char key = console::ReadKey();
    console::GotoXY(45, 3);
    console::Write(key);
    EditBody(menuKey, key);
    ShowData1();
    if (key == kEnter) return;
  }
}

// "Nye startdata = stopdata": the next run continues where the last one stopped.
void StopDataToStartData() {
  ThreeBodyParameters& p = params;
  const StopData& s = p.stopdata;
  p.tstart = s.t;
  p.x1 = s.x1;
  p.y1 = s.y1;
  p.x2 = s.x2;
  p.y2 = s.y2;
  p.x3 = s.x3;
  p.y3 = s.y3;
  p.vx1 = s.vx1;
  p.vy1 = s.vy1;
  p.vx2 = s.vx2;
  p.vy2 = s.vy2;
  p.vx3 = s.vx3;
  p.vy3 = s.vy3;
}

void DrawData1Menu() {
  OpenLowerWindow();
  WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
  WriteAt(2, 3, "<1>     Nye startdata for x,y");
  WriteAt(2, 4, "<2>     Nye startdata for vx,vy");
  WriteAt(2, 6, "<5>     Nye startdata = stopdata");
  WriteAt(42, 3, "<3>     Nye data for masser");
  WriteAt(42, 4, "<4>     Nye data for rmin");
  WriteMenuPrompt(50, 7);
}

// ---- Data 2 ----

void WriteInteger(int column, int row, std::string_view label, std::int32_t value) {
  WriteAt(column, row, label);
  console::Write(console::FormatInteger(value, 6));
}

// ymin centres the KS height (fyx times its width) on 0. A result beyond the range of Real6
// would put an unusable edge into the data, so the old edge stays then.
void RecomputeYmin() {
  const Real6 ymin = -(params.xmax - params.xmin) * params.fyx / 2.0L;
  if (real6::Usable(ymin)) params.ymin = ymin;
}

std::uint8_t Toggled(std::uint8_t flag) { return flag == 0 ? 1 : 0; }

void ActOnField(char menuKey, char key) {
  ThreeBodyParameters& p = params;
  switch (menuKey) {
    case '1':
      if (key == '1') p.fmrk1 = Toggled(p.fmrk1);
      if (key == '2') p.fmrk2 = Toggled(p.fmrk2);
      if (key == '3') p.fmrk3 = Toggled(p.fmrk3);
      if (key == '4') p.fksrel = Toggled(p.fksrel);
      if (key == '5') p.fgraf = Toggled(p.fgraf);
      break;
    case '2':
      if (key == '1') console::InputReal("tstart", p.tstart);
      if (key == '2') console::InputReal("tstop", p.tstop);
      if (key == '3') console::InputReal("dt", p.dt);
      break;
    case '3':
      if (key == '1') {
        console::InputReal("xmin", p.xmin);
        console::InputReal("xmax", p.xmax);
        RecomputeYmin();
      }
      if (key == '2') console::InputReal("ymin", p.ymin);
      if (key == '3') console::InputReal("xr1", p.xr1);
      if (key == '4') {
        console::InputReal("fyx", p.fyx);
        RecomputeYmin();
      }
      break;
    case '4':
      if (key == '1') console::InputByte("talfelt", p.talfelt);
      if (key == '2') console::InputByte("taldec", p.taldec);
      if (key == '3') console::InputWord("sinke", p.sinke);
      break;
    default: break;
  }
}

std::string_view FieldLoopTitle(char menuKey) {
  switch (menuKey) {
    case '1': return "*** Nye data for flag (toggle) ***";
    case '2': return "*** Nye data for tid ***";
    case '3': return "*** Nye data for KS ***";
    default: return "*** Nye data for andet ***";
  }
}

// A field loop: one key picks a field; only ENTER ends it.
void FieldLoop(char menuKey) {
  for (;;) {
    OpenLowerWindow();
    WriteAt(23, 1, FieldLoopTitle(menuKey));
    WriteAt(15, 3, menuKey == '1' ? "Data nummer (ENTER = exit)" : "Data nummer (ENTER = exit)...");
    const char key = console::ReadKey();
    console::GotoXY(45, 3);
    console::Write(key);
    ActOnField(menuKey, key);
    ShowData2();
    if (key == kEnter) return;
  }
}

void DrawData2Menu() {
  OpenLowerWindow();
  WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
  WriteAt(2, 3, "<1>     Nye data for flag");
  WriteAt(2, 4, "<2>     Nye data for tid");
  WriteAt(42, 3, "<3>     Nye data for KS");
  WriteAt(42, 4, "<4>     Nye data for andet");
  WriteMenuPrompt(50, 6);
}

}  // namespace

void ShowData1() {
  const ThreeBodyParameters& p = params;
  OpenWindow(1, 18, kBlue);
  WriteAt(1, 1, "                          *** Data 1 for 3 Vomber ***");
  WritePair(3, "1.   (x1,y1)  =  (", p.x1, p.y1);
  WritePair(4, "2.   (x2,y2)  =  (", p.x2, p.y2);
  WritePair(5, "3.   (x3,y3)  =  (", p.x3, p.y3);
  WritePair(7, "1. (vx1,vy1)  =  (", p.vx1, p.vy1);
  WritePair(8, "2. (vx2,vy2)  =  (", p.vx2, p.vy2);
  WritePair(9, "3. (vx3,vy3)  =  (", p.vx3, p.vy3);
  WriteValue(50, 3, "1.          m1  = ", p.m1);
  WriteValue(50, 4, "2.          m2  = ", p.m2);
  WriteValue(50, 5, "3.          m3  = ", p.m3);
  WriteValue(50, 7, "1.       rmin1  = ", p.rmin1);
  WriteValue(50, 8, "2.       rmin2  = ", p.rmin2);
  WriteValue(50, 9, "3.       rmin3  = ", p.rmin3);
}

void Data1Menu() {
  for (;;) {
    ShowData1();
    DrawData1Menu();
    const char key = console::ReadKey();
    if (key >= '1' && key <= '4') BodyLoop(key);
    if (key == '5') StopDataToStartData();
    if (IsMenuExit(key)) return;
  }
}

void ShowData2() {
  const ThreeBodyParameters& p = params;
  OpenWindow(1, 18, kBlue);
  WriteAt(1, 1, "                          *** Data 2 for 3 Vomber ***");
  WriteAt(2, 3, "Data for flag");
  WriteInteger(2, 5, "1.       fmrk1  = ", p.fmrk1);
  WriteInteger(2, 6, "2.       fmrk2  = ", p.fmrk2);
  WriteInteger(2, 7, "3.       fmrk3  = ", p.fmrk3);
  WriteInteger(2, 8, "4.      fksrel  = ", p.fksrel);
  WriteInteger(2, 9, "5.       fgraf  = ", p.fgraf);
  WriteAt(2, 12, "Data for tid");
  WriteValue(2, 14, "1.      tstart  = ", p.tstart);
  WriteValue(2, 15, "2.       tstop  = ", p.tstop);
  WriteValue(2, 16, "3.          dt  = ", p.dt);
  WriteAt(42, 3, "Data for KS");
  WriteValue(42, 5, "1.        xmin  = ", p.xmin);
  WriteValue(42, 6, "          xmax  = ", p.xmax);
  WriteValue(42, 7, "2.        ymin  = ", p.ymin);
  WriteValue(42, 8, "3.         xr1  = ", p.xr1);
  WriteValue(42, 9, "4.         fyx  = ", p.fyx);
  WriteAt(42, 12, "Data for andet");
  WriteInteger(42, 14, "1.     talfelt  = ", p.talfelt);
  WriteInteger(42, 15, "2.      taldec  = ", p.taldec);
  WriteInteger(42, 16, "3.       sinke  = ", p.sinke);
}

void Data2Menu() {
  for (;;) {
    ShowData2();
    DrawData2Menu();
    const char key = console::ReadKey();
    if (key >= '1' && key <= '4') FieldLoop(key);
    if (IsMenuExit(key)) return;
  }
}

}  // namespace threebody
