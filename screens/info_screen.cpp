// The information screen, its prompt for a new information text, and the printout's header,
// form feed and failure messages, for both programs.
#include "screens/info_screen.h"

#include "console/crt.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "screens/info_text.h"
#include "screens/layout.h"
#include "screens/print_jobs.h"

namespace screens {

namespace {

// A printer that is not there and one that gives up on the way are reported alike.
constexpr std::string_view kPrinterFailed = "Printer er ikke tilsluttet, tast <ENTER>";

void NewInfo(InfoText& info) {
  const InfoText old = info;
  WriteAt(27, 6, "(ENTER uden input = skip input)");
  WriteAt(5, 3, "Skriv information om data (max ");
  console::Write(console::FormatInteger(kInfoLength, 0));
  console::Write(" tegn):");
  console::GotoXY(5, 5);
  info = console::ReadLine().view();
  if (info.empty()) info = old;
  // Typed text is always padded to the full width.
  while (info.size() < kInfoLength) info += ' ';
}

// Only a key pressed once the message shows closes it: keys typed while the printer kept the
// program waiting would close it unseen.
void ReportPrinter(const InfoScreen& screen, std::string_view message) {
  WriteAt(5, 4, message);
  console::DiscardTypeahead();
  const char key = console::ReadKey();
  if (screen.key != nullptr) *screen.key = key;
}

}  // namespace

bool Printout::Line(std::string_view text) {
  if (ok_) ok_ = console::PrinterWriteLn(text);
  return ok_;
}

std::string IntegerLine(std::string_view label, std::int32_t value) {
  return std::string(label) + std::string(console::FormatInteger(value, 6).view());
}

void ShowInfo(const InfoScreen& screen) {
  OpenWindow(1, 18, kBlue);
  WriteAt(1, 1, screen.title);
  WriteAt(5, 4, "Information om data:");
  WriteAt(5, 6, *screen.texts.info);
}

void PrintData(const InfoScreen& screen) {
  console::NamePrinterJob(PrintJobTitle(screen.program, screen.texts.filnavn->view()));
  Printout out;
  if (!out.Line()) {
    ReportPrinter(screen, kPrinterFailed);
    return;
  }
  out.Line(screen.printTitle);
  out.Line();
  out.Line();
  out.Line("  Bibliotek: " + std::string(screen.texts.bibliotek->view()));
  out.Line("  Filnavn: " + std::string(screen.texts.filnavn->view()));
  out.Line("  " + std::string(screen.texts.info->view()));
  out.Line();
  out.Line();
  screen.printData(out);
  // The form feed stands on a line of its own. A printer that gives up on the way is reported
  // the same way as one that is not there, not ignored.
  if (!out.Line("\f")) ReportPrinter(screen, kPrinterFailed);
}

void InfoMenu(const InfoScreen& screen) {
  for (;;) {
    ShowInfo(screen);
    OpenWindow(19, 25, kGreen);
    WriteAt(2, 2, "<ENTER> Tilbage til hovedmenu");
    WriteAt(2, 3, "<1>     Start print");
    WriteAt(2, 4, "<2>     Ny information om data");
    WriteMenuPrompt(50, 6);
    const char key = console::ReadKey();
    if (key == '1') {
      console::ClrScr();
      PrintData(screen);
    }
    if (key == '2') {
      console::ClrScr();
      NewInfo(*screen.texts.info);
    }
    ShowInfo(screen);
    if (IsMenuExit(key)) return;
  }
}

}  // namespace screens
