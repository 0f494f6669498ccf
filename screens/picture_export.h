// The picture key of both programs: what is shown now (the graphics picture in graphics mode,
// else the text screen drawn with the programs' own font) saved as a PNG into the data folder,
// under a new numbered name that never replaces a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace screens {

// Saves the picture as <stem>NNNN.png in the folder of bibliotekPrefix (a folder and a
// backslash, code page 865); what the title says (UTF-8): "gemt vbn0001.png", or why it was not.
std::string SavePicture(std::string_view stem, std::string_view bibliotekPrefix);

// What is shown now as PNG bytes: the graphics picture in graphics mode, else the text screen.
bool EncodeShownPicture(std::string& png);

// The numbers to try, in order, for a folder holding `names`: after the highest <stem>NNNN.png
// there (case ignored), then the free ones below it; empty when all 9999 are taken.
std::vector<int> PictureNumbers(std::string_view stem, const std::vector<std::string>& names);

}  // namespace screens
