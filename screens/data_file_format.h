// What both programs' data files are built from: the texts that name and describe a file, the
// right-aligned information line, lines of reals and integers, the reader of the values in
// order, and the load that changes the parameter set only when the whole file was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/pstring.h"
#include "console/text_file.h"
#include "platform/files/files.h"
#include "real6/real6.h"
#include "screens/info_text.h"

namespace screens {

// The largest data file has 94 lines of at most 71 characters; hand-edited files with generous
// spacing still fit well within this.
inline constexpr std::size_t kMaxDataFileBytes = 1 << 20;

// The texts of a parameter set that name and describe its data file, as the data-file and
// information screens show and change them.
struct FileTexts {
  console::PString<65>* bibliotek;        // data directory as typed
  console::PString<66>* bibliotekPrefix;  // bibliotek and a backslash
  console::PString<15>* filnavn;          // current data file name
  InfoText* info;                         // information text, the file's first line
  std::uint8_t* liststate;                // 1: the next list starts a new directory search
};

// Both parameter sets hold these under the same names.
template <typename Parameters>
constexpr FileTexts FileTextsOf(Parameters& p) {
  return {&p.bibliotek, &p.bibliotekPrefix, &p.filnavn, &p.info, &p.liststate};
}

// The information text right-aligned in 65 columns, and its line end.
void WriteInfoLine(console::TextFileWriter& w, std::string_view info);
// Values with one blank between them; the line end is the caller's.
void WriteReals(console::TextFileWriter& w, std::initializer_list<real6::Real6> values);
void WriteIntegers(console::TextFileWriter& w, std::initializer_list<std::int32_t> values);

// Reads the values of a format in order: each number followed by one dropped character, the
// last one not. The reader marks itself failed for a token that does not convert or a real
// beyond the range of Real6.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : reader_(bytes) {}
  console::String255 Info();
  std::int32_t Integer(bool last = false);
  std::uint8_t Low8() { return static_cast<std::uint8_t>(Integer() & 0xFF); }
  real6::Real6 Real(bool last = false);
  bool Ok() const { return reader_.Ok() && usable_; }

 private:
  console::TextFileReader reader_;
  bool usable_ = true;
};

// The old-style path of a data file: the directory prefix and the name.
std::string DataFilePath(std::string_view bibliotekPrefix, std::string_view name);

// What a load met: the file not read, or its contents not accepted.
struct LoadOutcome {
  platform::FileFault file = platform::FileFault::None;
  bool accepted = true;
  bool Ok() const { return file == platform::FileFault::None && accepted; }
};

// Reads the file and parses it into a copy of the parameter set, which replaces the set only
// when the whole file was read and accepted.
template <typename Parameters>
LoadOutcome LoadWholeSet(std::string_view path, Parameters& params,
                         bool (*parse)(std::string_view bytes, Parameters& p)) {
  const platform::FileContents file = platform::ReadWholeFile(path, kMaxDataFileBytes);
  if (file.fault != platform::FileFault::None) return {file.fault, false};
  Parameters loaded = params;
  if (!parse(file.bytes, loaded)) return {platform::FileFault::None, false};
  params = loaded;
  return {};
}

// The same for a path of this system as it is.
template <typename Parameters>
LoadOutcome LoadWholeSetAt(const std::string& path, Parameters& params,
                           bool (*parse)(std::string_view bytes, Parameters& p)) {
  const platform::FileContents file = platform::ReadWholeFileAt(path, kMaxDataFileBytes);
  if (file.fault != platform::FileFault::None) return {file.fault, false};
  Parameters loaded = params;
  if (!parse(file.bytes, loaded)) return {platform::FileFault::None, false};
  params = loaded;
  return {};
}

template <typename Parameters>
bool LoadAllOrNothing(std::string_view path, Parameters& params,
                      bool (*parse)(std::string_view bytes, Parameters& p)) {
  return LoadWholeSet(path, params, parse).Ok();
}

}  // namespace screens
