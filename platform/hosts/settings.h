// The user's own settings beside the screens, in $XDG_CONFIG_HOME/vomber/settings (by default
// ~/.config/vomber/settings): lines of "name = value". Only the tempos of displayed runs live
// there now, each set by key for one data file ("tempo /home/ane/vbndata/kepler.vbn = 0.1";
// "tempo = 0.1" for data of no file); lines the program does not know are kept as they are when
// it saves.
#pragma once

#include <map>
#include <string>

namespace platform {

// The settings file's path; empty when neither $XDG_CONFIG_HOME nor $HOME is an absolute path.
std::string SettingsPath();

struct Settings {
  std::map<std::string, double> tempos;  // years a second (0 free) by data file; "": no file
};

// The settings in the file at path. A missing file is no settings and no note; a file that
// cannot be read, or has a line that cannot be understood, is left out as a whole and note says
// why (one line, UTF-8), so that the program starts as without it.
Settings ReadSettings(const std::string& path, std::string& note);

// Writes the tempo of a data file (the last set at the end, the oldest beyond kMostFileTempos
// dropped) into the file at path through the safe save, keeping its other lines, and makes its
// folder when it is missing; false with why when it cannot.
inline constexpr std::size_t kMostFileTempos = 200;
bool SaveTempoSetting(const std::string& path, const std::string& dataFile, double tempo, std::string& why);

}  // namespace platform
