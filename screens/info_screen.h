// The information screen of both programs: the information text that travels with the data,
// the prompt for a new one, and the printout's frame (header, form feed, printer failures).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screens/data_file_format.h"

namespace screens {

// The printout line by line; once the printer reports an error nothing more is sent.
class Printout {
 public:
  bool Line(std::string_view text = {});

 private:
  bool ok_ = true;
};

// A printout line: the label and the integer right-aligned in 6 columns.
std::string IntegerLine(std::string_view label, std::int32_t value);

// What the screen of one program shows, prints and changes.
struct InfoScreen {
  std::string_view program;          // names the printout's job, with the file name
  std::string_view title;            // row 1 of the upper window
  std::string_view printTitle;       // the printout's first line of text
  FileTexts texts;                   // info is changed here, bibliotek and filnavn printed
  void (*printData)(Printout& out);  // the program's lines between the header and the form feed
  char* key;                         // gets the key that closes a printer message; null drops it
};

void ShowInfo(const InfoScreen& screen);
// The printout; a printer that is not there, or that fails on the way, is reported in the lower
// window until a key is pressed.
void PrintData(const InfoScreen& screen);
void InfoMenu(const InfoScreen& screen);

}  // namespace screens
