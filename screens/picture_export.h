// The picture key of both programs: what is shown now (the graphics picture in graphics mode,
// else the text screen drawn with the programs' own font) saved as a PNG into the data folder,
// under a new numbered name that never replaces a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace screens {

// Saves `shown` (null: the picture shown, or the text screen, itself) as <stem>NNNN.png: in the
// folder of bibliotekPrefix (a folder and a backslash, code page 865), or, when that is the
// per-user data folder a user never looks into, in vomber/ of the user's pictures folder (made
// when missing). What the title says (UTF-8): "gemt " and the file's whole path, or why not.
std::string SavePicture(std::string_view stem, std::string_view bibliotekPrefix,
                        const platform::Framebuffer* shown = nullptr);

// The folder prefix the picture key saves into for a data folder, as SavePicture chooses it.
std::string PictureFolderPrefix(std::string_view bibliotekPrefix);

// What is shown now as PNG bytes: the graphics picture in graphics mode, else the text screen.
bool EncodeShownPicture(std::string& png);

// The numbers to try, in order, for a folder holding `names`: after the highest <stem>NNNN.png
// there (case ignored), then the free ones below it; empty when all 9999 are taken.
std::vector<int> PictureNumbers(std::string_view stem, const std::vector<std::string>& names);

}  // namespace screens
