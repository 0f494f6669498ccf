// The data-file screen of vomber3: the shared screen with this program's title and its file
// operations.
#include "threebody/data_files.h"

#include "console/file_list.h"
#include "screens/data_file_format.h"
#include "screens/data_file_screen.h"

namespace threebody {

namespace {

// The search position of the list, carried from one display to the next.
console::DirectorySearch directorySearch;

bool ParamsSavable() { return AllRealsUsable(params); }

constexpr screens::DataFileScreen kDataFileScreen{
    .title = "                         *** Datafiler for 3 Vomber ***   ",
    .texts = screens::FileTextsOf(params),
    .search = &directorySearch,
    .load = LoadDataFile,
    .allRealsUsable = ParamsSavable,
    .save = SaveDataFile,
    .afterLoad = nullptr,
};

}  // namespace

std::string DataFilePath(std::string_view name) {
  return screens::DataFilePath(params.bibliotekPrefix, name);
}

bool LoadDataFile() {
  return screens::LoadAllOrNothing(DataFilePath(params.filnavn), params, ParseDataFile);
}

platform::FileFault SaveDataFile() {
  return platform::SaveWholeFile(DataFilePath(params.filnavn), FormatDataFile(params));
}

void ShowDataFiles() { screens::ShowDataFiles(kDataFileScreen); }

void DataFileMenu() { screens::DataFileMenu(kDataFileScreen); }

}  // namespace threebody
