// Reading and writing data files the way the old runtime's text files did: numbers found by
// skipping every character of code 32 and below, texts read up to the carriage return, the end
// of the bytes or a character 26 reading as 0 or empty; values written as fixed-width text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/pstring.h"
#include "real6/real6.h"

namespace console {

class TextFileReader {
 public:
  // Keeps a view of the bytes (they must outlive the reader); a character 26 ends them.
  explicit TextFileReader(std::string_view bytes);

  // The characters up to the first carriage return (or the end), at most maxChars; the rest of a
  // longer line stays for the next read.
  String255 ReadString(std::size_t maxChars);
  // One character taken and dropped; nothing at the end.
  void SkipChar();
  // A number: code 32 and below skipped, the token cut to 64 (real) or 32 (integer) characters.
  // At the end a number reads as 0 without an error. A token that does not convert reads as 0
  // and marks the reader failed.
  real6::Real6 ReadReal();
  std::int32_t ReadInteger();

  // False once any conversion failed, or a real was beyond the range of Real6.
  bool Ok() const { return ok_; }

 private:
  bool AtEnd() const;
  std::string_view NextToken(std::size_t maxLength);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Builds a data file: reals at width 23 with decimals -1, integers at width 0, one blank between
// values, lines ended by a single carriage return.
class TextFileWriter {
 public:
  void Text(std::string_view text) { bytes_.append(text); }
  void Real(real6::Real6 value);
  void Integer(std::int32_t value);
  void Blank() { bytes_.push_back(' '); }
  void LineEnd() { bytes_.push_back('\r'); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace console
