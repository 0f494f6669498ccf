// The start-up choice of the data folder; the file system work is the platform's.
#include "screens/data_folder.h"

#include "platform/cp865.h"
#include "platform/files/data_home.h"

namespace screens {

namespace {

constexpr std::size_t kBibliotekCapacity = 65;

}  // namespace

std::string ShippedDataFolder(const std::string& name) {
  const std::string exe = platform::ExecutableFolder();
  if (exe.empty()) return {};
  return exe + "/" + VOMBER_SHIPPED_FROM_BIN + "/" + name;
}

std::string ChooseDataFolder(const std::string& name, const std::string& shipped) {
  if (platform::IsDirectory(name)) return name;
  // A program not installed (run from its build folder) has no examples to seed with, and an
  // empty folder made now would never be seeded by the installed program later.
  if (!platform::IsDirectory(shipped)) return name;
  const std::string home = platform::DataHome();
  if (home.empty()) return name;
  const std::string parent = home + "/vomber";
  const std::string folder = parent + "/" + name;
  std::string error;
  if (!platform::MakeSeededFolder(folder, shipped, error)) return name;
  // The field holds code page 865; a path that does not convert both ways, or is too long,
  // is reached from its parent instead.
  const std::string text = platform::Utf8ToCp865(folder);
  if (text.size() <= kBibliotekCapacity && platform::Cp865ToUtf8(text) == folder) return text;
  platform::ChangeDirectory(parent);  // failing that, the list is empty and a save says why
  return name;
}

std::string FindStartFile(const std::string& file, const std::string& name, const std::string& shipped) {
  if (file.empty() || file.front() == '/' || platform::PathExists(file)) return file;
  std::string folder = name;
  if (!platform::IsDirectory(name)) {
    const std::string home = platform::DataHome();
    if (home.empty() || !platform::IsDirectory(shipped)) return file;
    folder = home + "/vomber/" + name;
    std::string error;
    if (!platform::MakeSeededFolder(folder, shipped, error)) return file;
  }
  const std::string there = folder + "/" + file;
  return platform::PathExists(there) ? there : file;
}

}  // namespace screens
