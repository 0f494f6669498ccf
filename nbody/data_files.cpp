// The data-file screen of vombern: the directory, file name and information text over the
// directory list, and the dialogues that load, save, page the list and name another directory.
#include "nbody/data_files.h"

#include "console/crt.h"
#include "console/file_list.h"
#include "console/numbers.h"
#include "nbody/data_screens.h"

namespace nbody {

namespace {

// The search position of the list, carried from one display to the next.
console::DirectorySearch directorySearch;

// The largest data file has 94 lines of at most 71 characters; hand-edited files with generous
// spacing still fit well within this.
constexpr std::size_t kMaxDataFileBytes = 1 << 20;

void OpenLowerWindow() { OpenWindow(21, 25, kGreen); }

// The name prompt of the load and save dialogues; the typed name becomes filnavn.
void AskFileName() {
  WriteAt(35, 4, "(ENTER uden input = exit)");
  console::GotoXY(15, 3);
  WriteBlanks(69);
  WriteAt(15, 3, "Datafils navn : ");
  params.filnavn = console::ReadLine().view();
}

void LoadDialogue() {
  OpenLowerWindow();
  WriteAt(31, 1, "*** Hent datafil ***");
  for (;;) {
    AskFileName();
    if (params.filnavn.empty() || LoadDataFile()) break;
  }
  params.dataside = 0;
  params.liststate = 1;
}

void ReportSaveFailure(std::string_view message) {
  OpenLowerWindow();
  WriteAt(31, 1, "*** Gem datafil ***");
  WriteAt(5, 3, message);
  console::ReadKey();
}

// Every real must be one that a load accepts again, or the new file would be unreadable.
bool AllRealsUsable(const NBodyParameters& p) {
  for (int k = 1; k <= p.N; ++k) {
    for (Real6 v : {p.x[k], p.y[k], p.vx[k], p.vy[k], p.m[k], p.rmin[k]})
      if (!real6::Usable(v)) return false;
  }
  for (Real6 v : {p.tstart, p.tstop, p.dt, p.xmin, p.xmax, p.ymin, p.fyx, p.xrafmin, p.xrafmax,
                  p.vrafmin, p.vrafmax, p.mrafmin, p.mrafmax})
    if (!real6::Usable(v)) return false;
  return true;
}

void SaveDialogue() {
  OpenLowerWindow();
  WriteAt(31, 1, "*** Gem datafil ***");
  AskFileName();
  if (!params.filnavn.empty()) {
    if (!AllRealsUsable(params)) {
      std::string message = "Kan ikke gemme ";
      message += params.filnavn.view();
      message += ": et tal er uden for omr\x86" "det, tast <ENTER>";
      ReportSaveFailure(message);
    } else if (const platform::FileFault fault = SaveDataFile(); fault != platform::FileFault::None) {
      ReportSaveFailure(console::SaveFailureMessage(params.filnavn, fault));
    }
  }
  params.liststate = 1;
}

void NewDirectory() {
  OpenLowerWindow();
  const console::PString<65> old = params.bibliotek;
  WriteAt(30, 4, "(ENTER uden input = skip input)");
  WriteAt(5, 2, "Bibliotek (max ");
  console::Write(console::FormatInteger(65, 0));
  console::Write(" tegn): ");
  params.bibliotek = console::ReadLine().view();
  if (params.bibliotek.empty()) params.bibliotek = old;
  params.bibliotekPrefix = params.bibliotek.view();
  params.bibliotekPrefix += '\\';
  params.liststate = 1;
}

void DrawDataFileMenu() {
  OpenLowerWindow();
  WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
  WriteAt(2, 3, "<1>     Hent datafil");
  WriteAt(2, 4, "<2>     Gem datafil");
  WriteAt(42, 3, "<3>     Flere datafiler");
  WriteAt(42, 4, "<4>     Nyt bibliotek");
  WriteMenuPrompt(50, 5);
}

}  // namespace

std::string DataFilePath(std::string_view name) {
  std::string path(params.bibliotekPrefix.view());
  path += name;
  return path;
}

bool LoadDataFile() {
  const platform::FileContents file = platform::ReadWholeFile(DataFilePath(params.filnavn), kMaxDataFileBytes);
  if (file.fault != platform::FileFault::None) return false;
  NBodyParameters loaded = params;
  if (!ParseDataFile(file.bytes, loaded)) return false;
  params = loaded;
  return true;
}

platform::FileFault SaveDataFile() {
  return platform::SaveWholeFile(DataFilePath(params.filnavn), FormatDataFile(params));
}

void ShowDataFiles() {
  OpenWindow(1, 20, kBlue);
  console::WriteLn("                        *** Datafiler for N vomber ***");
  console::Write("Bibliotek: ");
  console::WriteLn(params.bibliotek);
  console::Write(params.filnavn);
  console::Write("  ");
  console::WriteLn(params.info);
  console::WriteDirectoryList(params.bibliotekPrefix, params.liststate, directorySearch);
}

void DataFileMenu() {
  for (;;) {
    ShowDataFiles();
    DrawDataFileMenu();
    const char key = console::ReadKey();
    switch (key) {
      case '1': LoadDialogue(); break;
      case '2': SaveDialogue(); break;
      case '3': params.liststate = static_cast<std::uint8_t>(params.liststate + 1); break;
      case '4': NewDirectory(); break;
      default: params.liststate = 1; break;
    }
    if (IsMenuExit(key)) break;
  }
  params.liststate = 1;
}

}  // namespace nbody
