// The data files' token reader and line writer, following the old runtime's text-file rules:
// a character 26 ends the text, numbers are the runs of characters above code 32, and the end
// reads as 0 or an empty text without an error.
#include "console/text_file.h"

#include <algorithm>

#include "console/numbers.h"
#include "real6/extended.h"

namespace console {

namespace {

constexpr std::size_t kIntegerTokenLength = 32;
constexpr std::size_t kRealTokenLength = 64;

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// Everything from the first character 26 on is past the end, as on the old system.
std::string_view BeforeEndMark(std::string_view bytes) {
  const std::size_t mark = bytes.find('\x1A');
  return mark == std::string_view::npos ? bytes : bytes.substr(0, mark);
}

}  // namespace

TextFileReader::TextFileReader(std::string_view bytes) : bytes_(BeforeEndMark(bytes)) {}

bool TextFileReader::AtEnd() const { return pos_ >= bytes_.size(); }

String255 TextFileReader::ReadString(std::size_t maxChars) {
  const std::size_t limit = std::min<std::size_t>(maxChars, String255::capacity());
  const std::size_t start = pos_;
  while (!AtEnd() && pos_ - start < limit && bytes_[pos_] != '\r') ++pos_;
  return String255(bytes_.substr(start, pos_ - start));
}

void TextFileReader::SkipChar() {
  if (!AtEnd()) ++pos_;
}

std::string_view TextFileReader::NextToken(std::size_t maxLength) {
  while (!AtEnd() && IsSeparator(bytes_[pos_])) ++pos_;
  const std::size_t start = pos_;
  while (!AtEnd() && !IsSeparator(bytes_[pos_])) ++pos_;
  // A longer token is cut; its rest is passed over with it.
  return bytes_.substr(start, std::min(pos_ - start, maxLength));
}

real6::Real6 TextFileReader::ReadReal() {
  const std::string_view token = NextToken(kRealTokenLength);
  if (token.empty()) return 0.0_ext;  // the end of the text
  const RealParse parsed = ParseReal(token);
  const real6::Real6 value = parsed.value;
  if (parsed.errorPos != 0 || !real6::Usable(value)) {
    ok_ = false;
    return 0.0_ext;
  }
  return value;
}

std::int32_t TextFileReader::ReadInteger() {
  const std::string_view token = NextToken(kIntegerTokenLength);
  if (token.empty()) return 0;
  const IntegerParse parsed = ParseInteger(token);
  if (parsed.errorPos != 0) {
    ok_ = false;
    return 0;
  }
  return parsed.value;
}

void TextFileWriter::Real(real6::Real6 value) { bytes_.append(FormatReal(value, 23, -1).view()); }

void TextFileWriter::Integer(std::int32_t value) { bytes_.append(FormatInteger(value, 0).view()); }

}  // namespace console
