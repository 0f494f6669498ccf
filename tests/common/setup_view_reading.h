// Reading the set-up view as a user would: the texts it draws above the frame, and the digits a
// user would type for a stored value (what the view must show so that typing it into Data 1
// gives the same bits).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/numbers.h"
#include "plot/graph.h"
#include "screens/setup_picture.h"
#include "real6/real6.h"

namespace test_common {

// The text the view drew at (x, y), or "".
inline std::string LabelAt(int x, int y) {
  for (const platform::TextLabel& l : plot::Device().labels)
    if (l.x == x && l.y == y) return l.text;
  return {};
}

// The value row: the chosen body's place and velocity.
inline std::string PlaceRow() { return LabelAt(screens::kTextLeft, screens::kValueRow); }

// The arrow scale the view shows: "pil = v x S"; years.
inline double ShownArrowYears() {
  const std::string line = LabelAt(screens::kTextLeft, screens::kInfoRow);
  const std::size_t at = line.find("pil = v x ");
  return at == std::string::npos ? 0.0 : std::strtod(line.c_str() + at + 10, nullptr);
}

// The shortest decimal of at most 12 characters that, typed, gives v's bits.
inline std::string TypedDigits(real6::Real6 v) {
  for (int d = 0; d <= 11; ++d) {
    const std::string text(console::FormatReal(v, 0, d).view());
    if (text.size() <= 12 && SameBits(real6::Real6(console::ParseTypedReal(text).value), v)) return text;
  }
  ADD_FAILURE() << "no typed decimal of at most 12 characters gives " << static_cast<double>(v);
  return {};
}

}  // namespace test_common
