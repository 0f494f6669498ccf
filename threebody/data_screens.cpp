// Data 1 (start positions, velocities, masses and minimum distances of the three bodies) and
// Data 2 (flags, time, KS, number format) with their menus, body loops and field loops.
#include "threebody/data_screens.h"

#include <cstdint>
#include <string_view>

#include "console/edit.h"
#include "screens/field_loop.h"
#include "threebody/screen.h"

namespace threebody {

namespace {

// The lower window of both screens: rows 19-25, yellow on green.
void OpenLowerWindow() { OpenWindow(19, 25, kGreen); }

// ---- Data 1 ----

void WritePair(int row, std::string_view label, Real6 a, Real6 b) {
  // The label brings its own opening parenthesis; only the comma and the closing one are added
  // here.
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
  // The menu key picks the quantity and the second key the body: '2' then '3' edits vx3 and vy3. A
  // second key other than 1 to 3 turns the switch value into 0, which falls to default and edits
  // nothing.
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

// The default stands for menu key '4', since ActOnData1Key passes on only '1' to '4'. A new body
// loop needs its own case here and in EditBody.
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
  // The menu key is handed over along with EditBody because the body key alone does not say which
  // quantity to edit.
  screens::FieldLoop(BodyLoopTitle(menuKey), screens::kFieldPrompt, menuKey, EditBody, ShowData1);
}

// The screen with its menu below.
void DrawData1Menu() {
  // The upper window has to be drawn before the lower one is opened, as the menu lines that follow
  // count their rows from the top of the lower window: row 2 is screen row 20.
  ShowData1();
  OpenLowerWindow();
  WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
  WriteAt(2, 3, "<1>     Nye startdata for x,y");
  WriteAt(2, 4, "<2>     Nye startdata for vx,vy");
  WriteAt(2, 6, "<5>     Nye startdata = stopdata");
  WriteAt(42, 3, "<3>     Nye data for masser");
  WriteAt(42, 4, "<4>     Nye data for rmin");
  WriteMenuPrompt(50, 7);
}

// Key '5' acts at once, without a loop or a question, and replaces the start data in params. Keys
// outside '1' to '5' do nothing.
void ActOnData1Key(char key) {
  if (key >= '1' && key <= '4') BodyLoop(key);
  if (key == '5') StopDataToStartData();
}

// ---- Data 2 ----

void WriteInteger(int column, int row, std::string_view label, std::int32_t value) {
  // The 32-bit parameter takes the flags, the signed 8-bit talfelt and taldec and the unsigned
  // 16-bit sinke alike, so a sinke of 65535 is not shown as negative.
  WriteAt(column, row, label);
  console::Write(console::FormatInteger(value, 6));
}

// The keys of each group must agree with the numbers ShowData2 writes before the fields, as those
// numbers are what the user picks from.
void ActOnField(char menuKey, char key) {
  ThreeBodyParameters& p = params;
  switch (menuKey) {
    case '1':
      if (key == '1') p.fmrk1 = screens::Toggled(p.fmrk1);
      if (key == '2') p.fmrk2 = screens::Toggled(p.fmrk2);
      if (key == '3') p.fmrk3 = screens::Toggled(p.fmrk3);
      if (key == '4') p.fksrel = screens::Toggled(p.fksrel);
      if (key == '5') p.fgraf = screens::Toggled(p.fgraf);
      break;
    case '2': screens::EditTime(key, p.tstart, p.tstop, p.dt); break;
    case '3':
      // Width and ratio are edited together with the other bounds because a run derives ymax =
      // ymin + (xmax - xmin) * fyx, so a change to any of the four moves the upper edge of the
      // picture.
      if (key == '1') screens::EditKsWidth(p.xmin, p.xmax, p.ymin, p.fyx);
      if (key == '2') console::InputReal("ymin", p.ymin);
      if (key == '3') console::InputReal("xr1", p.xr1);
      if (key == '4') screens::EditKsRatio(p.fyx, p.ymin, p.xmin, p.xmax);
      break;
    case '4': screens::EditNumberFormat(key, p.talfelt, p.taldec, p.sinke); break;
    default: break;
  }
}

// A field loop: one key picks a field; only ENTER ends it. The flags are on menu key "1".
void FieldLoop(char menuKey) { screens::Data2FieldLoop(menuKey, '1', ActOnField, ShowData2); }

// The screen with its menu below.
void DrawData2Menu() {
  ShowData2();
  OpenLowerWindow();
  WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
  WriteAt(2, 3, "<1>     Nye data for flag");
  WriteAt(2, 4, "<2>     Nye data for tid");
  WriteAt(42, 3, "<3>     Nye data for KS");
  WriteAt(42, 4, "<4>     Nye data for andet");
  WriteMenuPrompt(50, 6);
}

// Only the four field groups lead on to a loop, so ActOnField gets no other menu key from here.
void ActOnData2Key(char key) {
  if (key >= '1' && key <= '4') FieldLoop(key);
}

}  // namespace

// "Nye startdata = stopdata": the next run continues where the last one stopped.
void StopDataToStartData() {
  // Masses, minimum distances, dt and tstop stay as they are, and the old start data are not kept.
  // After a run from 0 to 10 with dt = 0.01, tstart becomes about 10 while the last permitted step
  // start is 9.999, so the next run takes no step until tstop is raised. The batch run also calls
  // this, to write its stop data as a data file.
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

// Reads params afresh at each call, so a redraw after an edit shows the new values. The number
// before each line is the body key that EditBody expects, and therefore repeats 1 to 3 in each
// block.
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

void Data1Menu() { screens::RunMenu(DrawData1Menu, ActOnData1Key); }

// Numbering starts again at 1 in each of the four blocks, since a key counts only within the field
// loop opened for that block.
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
  // Without a number of its own, because key '1' edits xmin and xmax together through EditKsWidth.
  // There is no line for ymax, which is derived when a run starts.
  WriteValue(42, 6, "          xmax  = ", p.xmax);
  WriteValue(42, 7, "2.        ymin  = ", p.ymin);
  WriteValue(42, 8, "3.         xr1  = ", p.xr1);
  WriteValue(42, 9, "4.         fyx  = ", p.fyx);
  WriteAt(42, 12, "Data for andet");
  WriteInteger(42, 14, "1.     talfelt  = ", p.talfelt);
  WriteInteger(42, 15, "2.      taldec  = ", p.taldec);
  WriteInteger(42, 16, "3.       sinke  = ", p.sinke);
}

// The menu differs from that of Data 1 only in the two functions passed: one draws both windows,
// the other acts on a key.
void Data2Menu() { screens::RunMenu(DrawData2Menu, ActOnData2Key); }

}  // namespace threebody
