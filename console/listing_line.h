// A line of a run's listing kept as its numbers, so that only the lines that can still be seen
// are ever formatted, and the fixed-capacity text a line is formatted into.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "real6/real6.h"

namespace console {

// The text of one listing line: a few labels and numbers, each number at most 255 characters.
class LineText {
 public:
  static constexpr std::size_t kCapacity = 1024;
  void Append(std::string_view text) {
    for (char c : text) Append(c);
  }
  void Append(char c) {
    if (size_ < kCapacity) chars_[size_++] = c;
  }
  std::string_view View() const { return {chars_.data(), size_}; }
  std::size_t Size() const { return size_; }
  void Clear() { size_ = 0; }

 private:
  std::array<char, kCapacity> chars_{};
  std::size_t size_ = 0;
};

// Up to three reals, an index and a number format; `format` writes the line's text from them,
// printable characters only (no bell, backspace, carriage return or line feed).
struct ListingLine {
  using Format = void (*)(const ListingLine& line, LineText& text);
  Format format = nullptr;
  std::array<real6::Real6, 3> values{};
  int index = 0;
  int width = 0;
  int decimals = 0;
};

}  // namespace console
