// The shell of vomber3: defaults, the graphics start check, the main menu with its dispatch, and
// the exit confirmation.
#include "threebody/shell.h"

#include <cstdint>

#include "console/crt.h"
#include "plot/graph.h"
#include "threebody/data_files.h"
#include "threebody/data_screens.h"
#include "threebody/info.h"
#include "threebody/parameters.h"
#include "threebody/screen.h"
#include "threebody/simulation.h"

namespace threebody {

namespace {

void WriteMinusRow(int row) {
  console::GotoXY(1, row);
  for (int i = 0; i < 80; ++i) console::Write('-');
}

// Code page 865: \x91 is "ae".
void DrawMainMenu() {
  OpenWindow(1, 25, kBlack);
  WriteAt(10, 1, "                       *** 3 Vomber ***");
  WriteAt(5, 3, "Simulering af tre vombers bev\x91gelse under tyngdekraften");
  WriteAt(29, 4, "Et program til en l\x91rebogsserie i fysik");
  WriteMinusRow(5);
  WriteAt(15, 7, "<ESC>  Forlad programmet");
  WriteAt(15, 9, "<1>    Simulering");
  WriteAt(15, 11, "<2>    Data1: Vombe-parametre");
  WriteAt(15, 13, "<3>    Data2: Flag, KS, m.m.");
  WriteAt(15, 15, "<4>    Information og udskrift af data");
  WriteAt(15, 17, "<5>    Datafiler");
  WriteMinusRow(21);
  WriteAt(2, 22, "Taster under  <1> Simulering:");
  WriteAt(40, 22, "ENTER    : afbryder");
  WriteAt(40, 23, "MELLEMRUM: pause + tid / forts\x91t");
  WriteAt(2, 25, "L\x91s ORVELIN.DOC og VOMBER3.DOC");
  WriteMenuPrompt(48, 19);
}

void Dispatch(char key) {
  switch (key) {
    case '1': RunSimulation(); break;
    case '2': Data1Menu(); break;
    case '3': Data2Menu(); break;
    case '4': InfoMenu(); break;
    case '5': DataFileMenu(); break;
    default: break;
  }
}

}  // namespace

bool CheckGraphics() {
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  plot::InitGraph(driver, mode, "");
  const std::int16_t code = plot::GraphResult();
  if (code != plot::grOk) {
    console::Write("Graphics error:");
    console::Write(plot::GraphErrorMsg(code));
    console::WriteLn();
    return false;
  }
  plot::SetBkColor(0);
  params.bkcol = plot::GetBkColor();
  plot::RestoreCrtMode();
  return true;
}

void MainMenu() {
  for (;;) {
    DrawMainMenu();
    const char key = console::ReadKey();
    console::ClrScr();
    if (key == kEscape) return;
    Dispatch(key);
  }
}

bool ConfirmExit() {
  console::ClrScr();
  WriteAt(10, 10, "Vil du forlade programmet? (j/n) ");
  const console::String255 line = console::ReadLine();
  params.key = line.empty() ? '\r' : line[0];
  return params.key == 'j' || params.key == 'J';
}

int RunProgram() {
  SetDefaults();
  if (!CheckGraphics()) return 0;
  for (;;) {
    MainMenu();
    if (ConfirmExit()) break;
  }
  console::ClrScr();
  return 0;
}

}  // namespace threebody
