// The data-file screen of vomber3: the directory, file name and information text over the
// directory list, and the dialogues that load, save, page the list and name another directory.
#include "threebody/data_files.h"

#include <cstdint>

#include "console/crt.h"
#include "console/file_list.h"
#include "console/numbers.h"
#include "threebody/screen.h"

namespace threebody {

namespace {

// The search position of the list, carried from one display to the next.
console::DirectorySearch directorySearch;

// A data file has 14 lines of at most 71 characters; hand-edited files with generous spacing
// still fit well within this.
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
  params.liststate = 1;
}

void ReportSaveFailure(std::string_view message) {
  OpenLowerWindow();
  WriteAt(31, 1, "*** Gem datafil ***");
  WriteAt(5, 3, message);
  console::ReadKey();
}

void SaveDialogue() {
  OpenLowerWindow();
  WriteAt(31, 1, "*** Gem datafil ***");
  AskFileName();
  if (!params.filnavn.empty()) {
    if (!AllRealsUsable(params)) {
      // Such a file could never be loaded again. Code page 865: \x86 is "a ring".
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
  const platform::FileContents file =
      platform::ReadWholeFile(DataFilePath(params.filnavn), kMaxDataFileBytes);
  if (file.fault != platform::FileFault::None) return false;
  ThreeBodyParameters loaded = params;
  if (!ParseDataFile(file.bytes, loaded)) return false;
  params = loaded;
  return true;
}

platform::FileFault SaveDataFile() {
  return platform::SaveWholeFile(DataFilePath(params.filnavn), FormatDataFile(params));
}

void ShowDataFiles() {
  OpenWindow(1, 20, kBlue);
  console::WriteLn("                         *** Datafiler for 3 Vomber ***   ");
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

}  // namespace threebody
