// The per-user data folder of an installed program: where the XDG data home is, where the
// program's own files were installed (found from the running executable), and a folder made and
// seeded with copies of the shipped files without ever replacing a file the user has.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty when neither is
// known.
std::string DataHome();

// The user's pictures folder: XDG_PICTURES_DIR from user-dirs.dirs in the XDG config home (as
// xdg-user-dir PICTURES reads it), else $HOME/Pictures; empty without a home. A setting that
// names the home itself (what user-dirs.dirs says for a folder the user gave up) counts as none.
std::string PicturesFolder();

// Whether path lies in the programs' per-user data folder, DataHome()/vomber (links followed).
bool InsideUserDataFolder(const std::string& path);

// path made absolute with links followed, when it exists; else as it is.
std::string AbsolutePath(const std::string& path);

// The folder of the running executable; empty when it cannot be found.
std::string ExecutableFolder();

// Whether path names a directory (following links).
bool IsDirectory(const std::string& path);

// Whether anything is there under path (following links).
bool PathExists(const std::string& path);

// Makes folder and its parents when the folder is missing, then copies every regular file of
// seeds into it that it does not hold yet (a file made meanwhile is never touched); a folder
// that exists is left as it is, so examples a user deleted stay deleted, unless its seeding was
// ended halfway (by a kill, a full disk), which the next call finishes. A missing seeds
// folder copies nothing. False (with the reason in error) when the folder cannot be made; a
// file that cannot be copied is left out.
bool MakeSeededFolder(const std::string& folder, const std::string& seeds, std::string& error);

// The current folder of the process; false when it cannot be changed.
bool ChangeDirectory(const std::string& path);

}  // namespace platform
