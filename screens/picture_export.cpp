// The picture key's saver: the picture chosen, encoded once, and a new name claimed exclusively
// (another program taking the same name meanwhile only moves this one to the next number).
#include "screens/picture_export.h"

#include <array>
#include <cstdio>

#include "console/crt.h"
#include "console/file_list.h"
#include "font/text_picture.h"
#include "platform/cp865.h"
#include "platform/files/data_home.h"
#include "platform/files/files.h"
#include "plot/graph.h"
#include "plot/png_dump.h"
#include "screens/data_file_format.h"

namespace screens {
namespace {

// Saves a picture by encoding it once, choosing a folder and then trying numbered names until one
// can be created as a new file. NumberOf and NameOf are the two directions between a number and
// its file name, and PictureNumbers turns a directory listing into the order of the attempts. The
// listing only suggests numbers; SaveNewFile decides whether a name is free. Success and failure
// both come back as one line of text.
constexpr int kMaxNumber = 9999;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// NNNN of a name <stem>NNNN.png, case ignored; 0 for any other name.
int NumberOf(std::string_view stem, std::string_view name) {
  constexpr std::string_view kExtension = ".png";
  // The exact length keeps the indexing below inside the name, and four digits keep the result at
  // 9999 or less, which PictureNumbers relies on for its table.
  if (name.size() != stem.size() + 4 + kExtension.size()) return 0;
  for (std::size_t i = 0; i < stem.size(); ++i)
    if (Lower(name[i]) != Lower(stem[i])) return 0;
  int number = 0;
  for (std::size_t i = stem.size(); i < stem.size() + 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + (name[i] - '0');
  }
  for (std::size_t i = 0; i < kExtension.size(); ++i)
    if (Lower(name[stem.size() + 4 + i]) != kExtension[i]) return 0;
  return number;
}

std::string NameOf(std::string_view stem, int number) {
  std::array<char, 8> digits{};
  std::snprintf(digits.data(), digits.size(), "%04d", number);
  return std::string(stem) + digits.data() + ".png";
}

}  // namespace

std::vector<int> PictureNumbers(std::string_view stem, const std::vector<std::string>& names) {
  std::vector<bool> taken(kMaxNumber + 1, false);
  int highest = 0;
  for (const std::string& name : names) {
    const int number = NumberOf(stem, name);
    // Names that do not match give 0 and land in slot 0, which neither loop below reads.
    taken[static_cast<std::size_t>(number)] = true;
    if (number > highest) highest = number;
  }
  std::vector<int> numbers;
  // With 1, 2 and 5 in the folder the order is 6 to 9999, then 3 and 4; with no match highest
  // stays 0 and it is 1 to 9999.
  for (int n = highest + 1; n <= kMaxNumber; ++n) numbers.push_back(n);
  for (int n = 1; n < highest; ++n)
    if (!taken[static_cast<std::size_t>(n)]) numbers.push_back(n);
  return numbers;
}

bool EncodeShownPicture(std::string& png) {
  const platform::Framebuffer& device = plot::Device();
  return device.graphicsMode ? plot::EncodePng(device, png)
                             : plot::EncodePng(font::TextScreenPicture(console::Screen()), png);
}

std::string PictureFolderPrefix(std::string_view bibliotekPrefix) {
  if (!platform::InsideUserDataFolder(platform::ResolvePath(bibliotekPrefix))) return std::string(bibliotekPrefix);
  const std::string pictures = platform::PicturesFolder();
  if (pictures.empty()) return std::string(bibliotekPrefix);
  const std::string folder = pictures + "/vomber";
  // Only a name code page 865 can hold comes back the same through the old path form.
  const std::string prefix = platform::Utf8ToCp865(folder);
  std::string error;
  // The name is compared first, so no folder is made when its path cannot be used. The error text
  // is dropped because the data folder then serves instead.
  if (platform::Cp865ToUtf8(prefix) != folder || !platform::MakeSeededFolder(folder, "", error)) {
    return std::string(bibliotekPrefix);
  }
  return prefix + "\\";
}

std::string SavePicture(std::string_view stem, std::string_view bibliotekPrefix, const platform::Framebuffer* shown) {
  const std::string failed = "billedet blev ikke gemt: ";
  std::string bytes;
  // Encoding comes before the folder is chosen, so a picture that cannot be made leaves no new
  // folder behind.
  if (!(shown ? plot::EncodePng(*shown, bytes) : EncodeShownPicture(bytes))) return failed + "billedet kunne ikke laves";
  const std::string folder = PictureFolderPrefix(bibliotekPrefix);
  for (const int number : PictureNumbers(stem, platform::ListDirectory(folder))) {
    const std::string name = NameOf(stem, number);
    const std::string path = DataFilePath(folder, name);
    const platform::FileFault fault = platform::SaveNewFile(path, bytes);
    const std::string where = platform::AbsolutePath(platform::ResolvePath(path));
    if (fault == platform::FileFault::None) return "gemt " + where;
    // This fault ends the search without the failure prefix: the line gives the path and the
    // reason.
    if (fault == platform::FileFault::NotSynced)
      return where + ": " + platform::Cp865ToUtf8(console::FileFaultReason(fault));
    // Only a name already taken leads on to the next number; another fault ends the search at
    // once.
    if (fault != platform::FileFault::Exists) return failed + platform::Cp865ToUtf8(console::FileFaultReason(fault));
  }
  return failed + "alle numre er brugt";
}

}  // namespace screens
