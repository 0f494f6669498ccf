// The graphics start check, the main menu loop, the exit question and the start sequence that
// both programs run.
#include "screens/shell.h"

#include "console/crt.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "plot/graph.h"
#include "screens/layout.h"

namespace screens {

// Enters graphics mode only to test it and to read the background colour after setting it to 0,
// then goes back to text mode. When the start fails, bkcol keeps its old value.
bool CheckGraphics(std::uint8_t& bkcol) {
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
  bkcol = plot::GetBkColor();
  plot::RestoreCrtMode();
  return true;
}

namespace {

void WriteMinusRow(int row) {
  console::GotoXY(1, row);
  for (int i = 0; i < 80; ++i) console::Write('-');
}

}  // namespace

// Code page 865: \x91 is "ae".
void DrawMainMenu(const MainMenuTexts& texts) {
  OpenWindow(1, 25, kBlack);
  WriteAt(10, 1, texts.title);
  WriteAt(5, 3, texts.credit);
  WriteAt(29, 4, "Et program til en l\x91rebogsserie i fysik");
  WriteMinusRow(5);
  WriteAt(15, 7, "<ESC>  Forlad programmet");
  WriteAt(15, 9, "<1>    Simulering");
  WriteAt(15, 11, texts.data1);
  WriteAt(15, 13, texts.data2);
  WriteAt(15, 15, "<4>    Information og udskrift af data");
  WriteAt(15, 17, "<5>    Datafiler");
  // An empty extra leaves row 19 without an item.
  if (!texts.extra.empty()) WriteAt(15, 19, texts.extra);
  WriteMinusRow(21);
  WriteAt(2, 22, "Taster under  <1> Simulering:");
  WriteAt(40, 22, "ENTER    : afbryder");
  WriteAt(40, 23, "MELLEMRUM: pause + tid / forts\x91t");
  WriteAt(2, 25, texts.docs);
  WriteMenuPrompt(48, 19);
}

void RunMainMenu(const MainMenuTexts& texts, void (*dispatch)(char key), void (*setupView)()) {
  platform::Host& host = console::CurrentHost();
  bool scanNext = false;  // the last key was a 0: this one is a scan code
  for (;;) {
    DrawMainMenu(texts);
    host.SetControls({{"Opstilling", {0, platform::scan::kCtrlF11}}});
    const char key = console::ReadKey();
    // Withdrawn before the ESC test, so the control is gone on every way out of the wait, also
    // when the loop returns.
    host.SetControls({});
    console::ClrScr();
    if (key == kEscape) return;
    const bool scanKey = scanNext;
    // A 0 announces a scan code unless it is one itself: of the keys 0, 0, the second ends the
    // pair and the key after it counts as an ordinary one.
    scanNext = key == 0 && !scanKey;
    // The leading 0 has already gone to dispatch in the previous round. The cast matters where
    // char is signed, since a code above 127 would otherwise compare as negative.
    if (scanKey && static_cast<std::uint8_t>(key) == platform::scan::kCtrlF11) {
      setupView();
    } else {
      dispatch(key);
    }
  }
}

bool ConfirmExit(char& answer) {
  console::ClrScr();
  WriteAt(10, 10, "Vil du forlade programmet? (j/n) ");
  const console::String255 line = console::ReadLine();
  // An empty line has no first character to read; the carriage return stored instead counts as a
  // no.
  answer = line.empty() ? '\r' : line[0];
  return answer == 'j' || answer == 'J';
}

// Only setDefaults may be null. A failed graphics check skips the menu but still gives exit code
// 0, and an unconfirmed exit starts mainMenu again without resetting the defaults.
int RunProgram(const Shell& shell) {
  if (shell.setDefaults != nullptr) shell.setDefaults();
  if (!shell.checkGraphics()) return 0;
  for (;;) {
    shell.mainMenu();
    if (shell.confirmExit()) break;
  }
  console::ClrScr();
  return 0;
}

}  // namespace screens
