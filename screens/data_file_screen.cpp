// The data-file screen and its dialogues as both programs run them: the name prompt of load and
// save, the refusals of a save, "Flere datafiler" paging the list, "Nyt bibliotek".
#include "screens/data_file_screen.h"

#include <cstdint>
#include <string>

#include "console/crt.h"
#include "console/numbers.h"
#include "screens/layout.h"

namespace screens {

namespace {

void OpenLowerWindow() { OpenWindow(21, 25, kGreen); }

// The name prompt of the load and save dialogues; the typed name becomes filnavn.
void AskFileName(const DataFileScreen& screen) {
  WriteAt(35, 4, "(ENTER uden input = exit)");
  console::GotoXY(15, 3);
  WriteBlanks(69);
  WriteAt(15, 3, "Datafils navn : ");
  *screen.texts.filnavn = console::ReadLine().view();
}

void LoadDialogue(const DataFileScreen& screen) {
  OpenLowerWindow();
  WriteAt(31, 1, "*** Hent datafil ***");
  for (;;) {
    AskFileName(screen);
    if (screen.texts.filnavn->empty() || screen.load()) break;
  }
  if (screen.afterLoad != nullptr) screen.afterLoad();
  *screen.texts.liststate = 1;
}

void ReportSaveFailure(std::string_view message) {
  OpenLowerWindow();
  WriteAt(31, 1, "*** Gem datafil ***");
  WriteAt(5, 3, message);
  console::ReadKey();
}

void SaveDialogue(const DataFileScreen& screen) {
  OpenLowerWindow();
  WriteAt(31, 1, "*** Gem datafil ***");
  AskFileName(screen);
  if (!screen.texts.filnavn->empty()) {
    if (!screen.allRealsUsable()) {
      // Such a file could never be loaded again. Code page 865: \x86 is "a ring".
      std::string message = "Kan ikke gemme ";
      message += screen.texts.filnavn->view();
      message += ": et tal er uden for omr\x86" "det, tast <ENTER>";
      ReportSaveFailure(message);
    } else if (const platform::FileFault fault = screen.save();
               fault != platform::FileFault::None) {
      ReportSaveFailure(console::SaveFailureMessage(*screen.texts.filnavn, fault));
    }
  }
  *screen.texts.liststate = 1;
}

void NewDirectory(const DataFileScreen& screen) {
  OpenLowerWindow();
  const console::PString<65> old = *screen.texts.bibliotek;
  WriteAt(30, 4, "(ENTER uden input = skip input)");
  WriteAt(5, 2, "Bibliotek (max ");
  console::Write(console::FormatInteger(65, 0));
  console::Write(" tegn): ");
  *screen.texts.bibliotek = console::ReadLine().view();
  if (screen.texts.bibliotek->empty()) *screen.texts.bibliotek = old;
  *screen.texts.bibliotekPrefix = screen.texts.bibliotek->view();
  *screen.texts.bibliotekPrefix += '\\';
  *screen.texts.liststate = 1;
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

void ShowDataFiles(const DataFileScreen& screen) {
  const FileTexts& texts = screen.texts;
  OpenWindow(1, 20, kBlue);
  console::WriteLn(screen.title);
  console::Write("Bibliotek: ");
  console::WriteLn(*texts.bibliotek);
  console::Write(*texts.filnavn);
  console::Write("  ");
  console::WriteLn(*texts.info);
  console::WriteDirectoryList(*texts.bibliotekPrefix, *texts.liststate, *screen.search);
}

void DataFileMenu(const DataFileScreen& screen) {
  std::uint8_t& liststate = *screen.texts.liststate;
  for (;;) {
    ShowDataFiles(screen);
    DrawDataFileMenu();
    const char key = console::ReadKey();
    switch (key) {
      case '1': LoadDialogue(screen); break;
      case '2': SaveDialogue(screen); break;
      // After a display that stopped at 75 names the next goes on; after one that reached the
      // end (liststate 0) it starts again.
      case '3': liststate = static_cast<std::uint8_t>(liststate + 1); break;
      case '4': NewDirectory(screen); break;
      default: liststate = 1; break;
    }
    if (IsMenuExit(key)) break;
  }
  liststate = 1;
}

}  // namespace screens
