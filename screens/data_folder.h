// The data folder a program starts with: the one in the current folder when there is one (a
// program started where its data are, as in the repository), else the user's own folder under
// the XDG data home, made on first start and seeded with copies of the shipped examples.
#pragma once

#include <string>

namespace screens {

// The installed examples of a program's data folder `name` ("vbndata"), found from the running
// executable as the install laid them out: PREFIX/share/vomber/examples/name, a folder of the
// install's own that a user's data folder never is, whatever the prefix.
std::string ShippedDataFolder(const std::string& name);

// The text for bibliotek (code page 865). "name" itself when the current folder has it.
// Otherwise the per-user folder DataHome()/vomber/name is made and seeded from `shipped` (never
// replacing a user's file) and named by its absolute path when that fits the 65 characters of
// the field; when it does not, the process moves to DataHome()/vomber, where "name" then
// resolves. Without a data home (no HOME) or without shipped examples (a program run from its
// build folder), "name" as before.
std::string ChooseDataFolder(const std::string& name, const std::string& shipped);

// The FILE of a start with the screens: as given when it is there or an absolute path, else the
// same name in the data folder the program would start with (its own folder "name" in the
// current folder, else the user's, made and seeded as ChooseDataFolder makes it) when it is
// there; as given otherwise, so that the load says it is missing.
std::string FindStartFile(const std::string& file, const std::string& name, const std::string& shipped);

}  // namespace screens
