// The shell of vombern: defaults, the graphics start check, the main menu with its dispatch,
// and the exit confirmation.
#include "nbody/shell.h"

#include "console/crt.h"
#include "nbody/data_files.h"
#include "nbody/data_screens.h"
#include "nbody/info.h"
#include "nbody/parameters.h"
#include "nbody/random_bodies.h"
#include "nbody/setup.h"
#include "nbody/simulation.h"
#include "screens/data_folder.h"
#include "screens/picture_export.h"
#include "screens/print_jobs.h"
#include "screens/shell.h"

namespace nbody {

namespace {

// Code page 865: \x91 is "ae".
constexpr screens::MainMenuTexts kMainMenu{
    .title = "                       *** N Vomber ***",
    .credit = "Simulering af vombers bev\x91gelse under tyngdekraften",
    .data1 = "<2>    Data 1: Vombe-parametre",
    .data2 = "<3>    Data 2: Antal vomber, flag, KS, m.m.",
    .extra = "<6>    Rafle med vomber",
    .docs = "L\x91s ORVELIN.DOC og VOMBERN.DOC",
};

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

// Ctrl+F11: the set-up view; its start key runs the simulation as key 1 does.
void Setup() {
  if (SetupMenu() == screens::SetupEnd::Start) {
    console::ClrScr();
    RunSimulation();
  }
}

}  // namespace

bool CheckGraphics() { return screens::CheckGraphics(params.bkcol); }

void MainMenu() { screens::RunMainMenu(kMainMenu, Dispatch, Setup); }

bool ConfirmExit() {
  char answer = 0;
  return screens::ConfirmExit(answer);
}

namespace {

// F12: the picture shown now, into the current data folder.
std::string SavePicture(const platform::Framebuffer* shown) {
  return screens::SavePicture("vbn", params.bibliotekPrefix.view(), shown);
}

// Shift+F12: the picture F12 saves, on paper.
bool PictureToPrint(const platform::Framebuffer* shown, std::string& png, std::string& title) {
  return screens::PictureToPrint("vombern", params.filnavn.view(), shown, png, title);
}

}  // namespace

void ChooseStartDataFolder() {
  params.bibliotek = screens::ChooseDataFolder("vbndata", screens::ShippedDataFolder("vbndata"));
  params.bibliotekPrefix = params.bibliotek.view();
  params.bibliotekPrefix += '\\';
}

void StartDefaults() {
  SetDefaults();
  ChooseStartDataFolder();
}

int RunProgram() {
  console::SetPictureSaver(SavePicture);
  console::SetPictureSource(PictureToPrint);
  return screens::RunProgram({StartDefaults, CheckGraphics, MainMenu, ConfirmExit});
}

int RunProgramAsLoaded() {
  console::SetPictureSaver(SavePicture);
  console::SetPictureSource(PictureToPrint);
  return screens::RunProgram({nullptr, CheckGraphics, MainMenu, ConfirmExit});
}

}  // namespace nbody
