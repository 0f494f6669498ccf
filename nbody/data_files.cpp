// The data-file screen of vombern: the shared screen with this program's title, its file
// operations, and the Data 1 page that starts again after every load dialogue.
#include "nbody/data_files.h"

#include "console/file_list.h"
#include "screens/data_file_format.h"
#include "screens/data_file_screen.h"

namespace nbody {

namespace {

// The search position of the list, carried from one display to the next.
console::DirectorySearch directorySearch;

bool ParamsSavable() { return AllRealsUsable(params); }

void FirstDataPage() { params.dataside = 0; }

constexpr screens::DataFileScreen kDataFileScreen{
    .title = "                        *** Datafiler for N vomber ***",
    .texts = screens::FileTextsOf(params),
    .search = &directorySearch,
    .load = LoadDataFile,
    .allRealsUsable = ParamsSavable,
    .save = SaveDataFile,
    .afterLoad = FirstDataPage,
};

}  // namespace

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

}  // namespace nbody
