// The writing and reading helpers of the two data-file formats: values written with the number
// formats of the data files, read back with the old text-file token rules.
#include "screens/data_file_format.h"

namespace screens {

void WriteInfoLine(console::TextFileWriter& w, std::string_view info) {
  for (std::size_t i = info.size(); i < kInfoLength; ++i) w.Blank();
  w.Text(info);
  w.LineEnd();
}

void WriteReals(console::TextFileWriter& w, std::initializer_list<real6::Real6> values) {
  bool first = true;
  for (const real6::Real6 v : values) {
    if (!first) w.Blank();
    w.Real(v);
    first = false;
  }
}

void WriteIntegers(console::TextFileWriter& w, std::initializer_list<std::int32_t> values) {
  bool first = true;
  for (const std::int32_t v : values) {
    if (!first) w.Blank();
    w.Integer(v);
    first = false;
  }
}

console::String255 FieldReader::Info() {
  const console::String255 info = reader_.ReadString(kInfoLength);
  reader_.SkipChar();
  return info;
}

std::int32_t FieldReader::Integer(bool last) {
  const std::int32_t v = reader_.ReadInteger();
  if (!last) reader_.SkipChar();
  return v;
}

real6::Real6 FieldReader::Real(bool last) {
  const real6::Real6 v = reader_.ReadReal();
  if (!real6::Usable(v)) usable_ = false;
  if (!last) reader_.SkipChar();
  return v;
}

std::string DataFilePath(std::string_view bibliotekPrefix, std::string_view name) {
  std::string path(bibliotekPrefix);
  path += name;
  return path;
}

}  // namespace screens
