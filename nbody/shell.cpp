// The shell of vombern: defaults, the graphics start check, the main menu with its dispatch,
// and the exit confirmation.
#include "nbody/shell.h"

#include <cstdint>

#include "console/crt.h"
#include "nbody/data_files.h"
#include "nbody/data_screens.h"
#include "nbody/info.h"
#include "nbody/parameters.h"
#include "nbody/random_bodies.h"
#include "nbody/simulation.h"
#include "plot/graph.h"

namespace nbody {

namespace {

void WriteMinusRow(int row) {
  console::GotoXY(1, row);
  for (int i = 0; i < 80; ++i) console::Write('-');
}

void DrawMainMenu() {
  OpenWindow(1, 25, kBlack);
  WriteAt(10, 1, "                       *** N Vomber ***");
  // Code page 865: \x91 is "ae", \x9B "o slash".
  WriteAt(5, 3, "Simulering af vombers bev\x91gelse under tyngdekraften");
  WriteAt(29, 4, "Et program til en l\x91rebogsserie i fysik");
  WriteMinusRow(5);
  WriteAt(15, 7, "<ESC>  Forlad programmet");
  WriteAt(15, 9, "<1>    Simulering");
  WriteAt(15, 11, "<2>    Data 1: Vombe-parametre");
  WriteAt(15, 13, "<3>    Data 2: Antal vomber, flag, KS, m.m.");
  WriteAt(15, 15, "<4>    Information og udskrift af data");
  WriteAt(15, 17, "<5>    Datafiler");
  WriteAt(15, 19, "<6>    Rafle med vomber");
  WriteMinusRow(21);
  WriteAt(2, 22, "Taster under  <1> Simulering:");
  WriteAt(40, 22, "ENTER    : afbryder");
  WriteAt(40, 23, "MELLEMRUM: pause + tid / forts\x91t");
  WriteAt(2, 25, "L\x91s ORVELIN.DOC og VOMBERN.DOC");
  WriteMenuPrompt(48, 19);
}

void Dispatch(char key) {
  switch (key) {
    case '1': RunSimulation(); break;
    case '2': Data1Menu(); break;
    case '3': Data2Menu(); break;
    case '4': InfoMenu(); break;
    case '5': DataFileMenu(); break;
    case '6': RandomMenu(); break;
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
    Dispatch(key);
    if (key == kEscape) return;
  }
}

bool ConfirmExit() {
  console::ClrScr();
  WriteAt(10, 10, "Vil du forlade programmet? (j/n) ");
  const console::String255 line = console::ReadLine();
  const char answer = line.empty() ? '\r' : line[0];
  return answer == 'j' || answer == 'J';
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

}  // namespace nbody
