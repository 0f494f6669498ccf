// The shell of vomber3: defaults, the graphics start check, the main menu with its dispatch, and
// the exit confirmation.
#include "threebody/shell.h"

#include "console/crt.h"
#include "screens/data_folder.h"
#include "screens/picture_export.h"
#include "screens/print_jobs.h"
#include "screens/shell.h"
#include "threebody/data_files.h"
#include "threebody/data_screens.h"
#include "threebody/info.h"
#include "threebody/parameters.h"
#include "threebody/screen.h"
#include "threebody/setup.h"
#include "threebody/simulation.h"

namespace threebody {

namespace {

// Code page 865: \x91 is "ae".
constexpr screens::MainMenuTexts kMainMenu{
    .title = "                       *** 3 Vomber ***",
    .credit = "Simulering af tre vombers bev\x91gelse under tyngdekraften",
    .data1 = "<2>    Data1: Vombe-parametre",
    .data2 = "<3>    Data2: Flag, KS, m.m.",
    .extra = "",
    .docs = "L\x91s ORVELIN.DOC og VOMBER3.DOC",
};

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

// The answer stays in the parameter set's key, as every key the program reads.
bool ConfirmExit() { return screens::ConfirmExit(params.key); }

namespace {

// F12: the picture shown now, into the current data folder.
std::string SavePicture(const platform::Framebuffer* shown) {
  return screens::SavePicture("vb3", params.bibliotekPrefix.view(), shown);
}

// Shift+F12: the picture F12 saves, on paper.
bool PictureToPrint(const platform::Framebuffer* shown, std::string& png, std::string& title) {
  return screens::PictureToPrint("vomber3", params.filnavn.view(), shown, png, title);
}

}  // namespace

void ChooseStartDataFolder() {
  params.bibliotek = screens::ChooseDataFolder("vb3data", screens::ShippedDataFolder("vb3data"));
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

}  // namespace threebody
