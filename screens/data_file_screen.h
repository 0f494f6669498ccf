// The data-file screen of both programs: the directory, file name and information text over the
// directory list, and the dialogues that load, save, page the list and name another directory.
#pragma once

#include <string_view>

#include "console/file_list.h"
#include "platform/files/files.h"
#include "screens/data_file_format.h"

namespace screens {

// What the screen of one program shows and changes, and the program's own file operations.
struct DataFileScreen {
  std::string_view title;            // row 1 of the upper window
  FileTexts texts;                   // the directory, file name, information text, list state
  console::DirectorySearch* search;  // the list's position, carried between displays
  bool (*load)();                    // loads filnavn; false makes the name prompt ask again
  bool (*allRealsUsable)();          // whether a load would accept every real written
  platform::FileFault (*save)();     // saves as filnavn
  void (*afterLoad)();               // what else a finished load dialogue resets; may be null
};

void ShowDataFiles(const DataFileScreen& screen);
void DataFileMenu(const DataFileScreen& screen);

}  // namespace screens
