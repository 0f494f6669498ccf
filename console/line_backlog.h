// The listing lines written since the window's cells were last brought up to date: the latest
// ones only, enough to fill any window, and how many came in all.
#pragma once

#include <array>
#include <cstdint>

#include "console/listing_line.h"
#include "platform/display.h"

namespace console {

class LineBacklog {
 public:
  // Twice the rows of the highest window: when lines are dropped, more lines came after them
  // than the window has rows, so that every cell those lines could have touched is scrolled out.
  static constexpr int kCapacity = 2 * platform::kTextRows;

  bool Empty() const { return total_ == 0; }
  // The window row (0 at its top) that the first line starts on, at the window's left edge.
  void Begin(int startRow) { startRow_ = startRow; }
  int StartRow() const { return startRow_; }

  void Add(const ListingLine& line) {
    lines_[static_cast<std::size_t>((first_ + kept_) % kCapacity)] = line;
    if (kept_ < kCapacity) {
      ++kept_;
    } else {
      first_ = (first_ + 1) % kCapacity;
    }
    ++total_;
  }
  void Clear() {
    first_ = kept_ = 0;
    total_ = 0;
  }

  std::uint64_t Total() const { return total_; }
  int Kept() const { return kept_; }
  // The kept lines, oldest first.
  const ListingLine& At(int i) const {
    return lines_[static_cast<std::size_t>((first_ + i) % kCapacity)];
  }

 private:
  std::array<ListingLine, kCapacity> lines_{};
  int first_ = 0;
  int kept_ = 0;
  std::uint64_t total_ = 0;
  int startRow_ = 0;
};

}  // namespace console
