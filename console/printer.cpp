// The printer port as a text device on the attached host: every write reports its I/O result, so
// that a printout can stop at the first failing line instead of losing the rest silently.
#include "console/printer.h"

#include "console/crt.h"

namespace console {

bool PrinterWrite(std::string_view text) {
  if (text.empty()) return true;  // nothing to send is no I/O at all
  return CurrentHost().PrinterWrite(text);
}

bool PrinterWriteLn(std::string_view text) {
  // One write for the line and its end, so that a line never reaches the printer without it.
  String255 line = text;
  if (text.size() <= 253) {
    line += "\r\n";
    return CurrentHost().PrinterWrite(line.view());
  }
  return PrinterWrite(text) && CurrentHost().PrinterWrite("\r\n");
}

bool PrinterFormFeed() { return CurrentHost().PrinterWrite("\f"); }

}  // namespace console
