// Length-counted text of a fixed capacity, as the old runtime kept it: assigning a longer text
// keeps its first characters. Bytes are code page 865, one byte a character.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// Keeps the characters inline beside a one-byte count, with no terminating zero and no allocation.
// Construction and assignment from text go through assign, += through append or push_back, and
// what exceeds Capacity is dropped without a report. The result of view() points into the object,
// so it must not outlive it.
template <std::size_t Capacity>
class PString {
  // The upper bound is the largest count that length_, a single byte, can hold.
  static_assert(Capacity >= 1 && Capacity <= 255);

 public:
  PString() = default;
  PString(std::string_view s) { assign(s); }  // NOLINT(google-explicit-constructor)
  template <std::size_t Other>
  PString(const PString<Other>& s) { assign(s.view()); }  // NOLINT(google-explicit-constructor)

  PString& operator=(std::string_view s) { assign(s); return *this; }

  void assign(std::string_view s) {
    length_ = static_cast<std::uint8_t>(std::min(s.size(), Capacity));
    std::copy_n(s.data(), length_, data_.data());
  }
  void append(std::string_view s) {
    // The subtraction cannot wrap, since length_ never exceeds Capacity: a String255 holding 250
    // characters takes 5 of 10 more.
    const std::size_t n = std::min(s.size(), Capacity - length_);
    std::copy_n(s.data(), n, data_.data() + length_);
    length_ = static_cast<std::uint8_t>(length_ + n);
  }
  void push_back(char c) {
    if (length_ < Capacity) data_[length_++] = c;
  }
  PString& operator+=(std::string_view s) { append(s); return *this; }
  PString& operator+=(char c) { push_back(c); return *this; }

  std::string_view view() const { return {data_.data(), length_}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  static constexpr std::size_t capacity() { return Capacity; }
  // Not checked against length_; an index at or past size() can read leftovers of an earlier,
  // longer text.
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, Capacity> data_{};
  std::uint8_t length_ = 0;
};

using String255 = PString<255>;

}  // namespace console
