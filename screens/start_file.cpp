// The FILE of the command line as a data directory and a file name: see start_file.h.
#include "screens/start_file.h"

#include "platform/files/streams.h"

namespace screens {

namespace {

constexpr std::size_t kMaxBibliotek = 65;
constexpr std::size_t kMaxFilnavn = 15;
// The interactive start shows FILE in the data screen's fields; a batch run does not.
constexpr char kBatchNote[] = " (med --run gælder grænsen ikke)";

// Code page 865 of a UTF-8 text; false when a character has no code page 865 byte.
bool ToCp865(std::string_view utf8, std::string& cp865) {
  cp865 = platform::Utf8ToCp865(utf8);
  return platform::Cp865ToUtf8(cp865) == utf8;
}

}  // namespace

bool SplitStartFile(std::string_view path, StartFileName& name, std::string& why) {
  const std::string file(path);
  const std::size_t slash = file.rfind('/');
  const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
  if (folder.empty()) folder = "/";
  if (base.empty()) {
    why = file + ": ikke et filnavn";
    return false;
  }
  if (file.find('\\') != std::string::npos) {
    // The data directory takes a backslash as a separator, so such a name would not be found.
    why = file + ": navnet har en omvendt skråstreg (\\)" + kBatchNote;
    return false;
  }
  if (!ToCp865(base, name.filnavn) || !ToCp865(folder, name.bibliotek)) {
    why = file + ": navnet har tegn, som datafilskærmen ikke kan vise" + kBatchNote;
    return false;
  }
  if (name.filnavn.size() > kMaxFilnavn) {
    why = file + ": filnavnet er længere end datafilskærmens 15 tegn" + kBatchNote;
    return false;
  }
  if (name.bibliotek.size() > kMaxBibliotek) {
    // A long absolute path often fits relative to where the program runs.
    const std::string shorter = platform::ShorterDirectoryPath(folder);
    if (!ToCp865(shorter, name.bibliotek) || name.bibliotek.size() > kMaxBibliotek) {
      why = file + ": mappens navn er længere end datafilskærmens 65 tegn" + kBatchNote;
      return false;
    }
  }
  return true;
}

}  // namespace screens
