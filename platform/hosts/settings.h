// The user's own settings beside the screens, in $XDG_CONFIG_HOME/vomber/settings (by default
// ~/.config/vomber/settings): lines of "name = value". Only the tempo of displayed runs lives
// there now; lines the program does not know are kept as they are when it saves.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The settings file's path; empty when neither $XDG_CONFIG_HOME nor $HOME is an absolute path.
std::string SettingsPath();

struct Settings {
  std::optional<double> tempo;  // years a second, 0 free; nothing when not set
};

// The settings in the file at path. A missing file is no settings and no note; a file that
// cannot be read, or has a line that cannot be understood, is left out as a whole and note says
// why (one line, UTF-8), so that the program starts as without it.
Settings ReadSettings(const std::string& path, std::string& note);

// Writes the tempo into the file at path through the safe save, keeping its other lines, and
// makes its folder when it is missing; false with why when it cannot.
bool SaveTempoSetting(const std::string& path, double tempo, std::string& why);

}  // namespace platform
