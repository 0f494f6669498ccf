// The set-up view's numbers: see setup_values.h.
#include "screens/setup_values.h"

#include <algorithm>
#include <cmath>

#include "console/numbers.h"

namespace screens {

namespace {

// A typed input keeps its first 12 characters.
constexpr std::size_t kTypedLength = 12;
constexpr int kMostDecimals = 12;

}  // namespace

int DragDecimals(double perPixel) {
  // The negated test also turns away NaN, which has no usable logarithm.
  if (!(perPixel > 0.0) || !std::isfinite(perPixel)) return 0;
  // 10^-d below perPixel / 10: d = floor(-log10(perPixel)) + 2.
  const double d = std::floor(-std::log10(perPixel)) + 2.0;
  // For 0.02 a pixel, d is 1 + 2 = 3, and a step of 0.001 is below 0.002. For 50 a pixel it is 0.
  return static_cast<int>(std::clamp(d, 0.0, static_cast<double>(kMostDecimals)));
}

console::String255 ShownDecimal(real6::Real6 value, int decimals) {
  console::String255 text = console::FormatReal(value, 0, decimals);
  while (text.size() > kTypedLength && decimals > 0) text = console::FormatReal(value, 0, --decimals);
  // Can still be too long when no decimals are left to drop; Dragged checks for that.
  return text;
}

real6::Real6 Dragged(real6::Real6 start, double pixels, real6::Extended perPixel, int decimals) {
  if (pixels == 0.0) return start;
  const real6::Real6 moved = real6::Extended(start) + real6::Extended(pixels) * perPixel;
  if (!real6::Usable(moved)) return start;
  // Going through the text rounds the value to exactly the digits shown.
  const console::String255 text = ShownDecimal(moved, decimals);
  if (text.size() > kTypedLength) return start;
  const console::RealParse parsed = console::ParseTypedReal(text.view());
  const real6::Real6 stored = parsed.value;
  if (parsed.errorPos != 0 || !real6::Usable(stored)) return start;
  return stored;
}

double ArrowYears(double range, double fastest) {
  if (!(range > 0.0) || !std::isfinite(range)) return 1.0;
  if (!(fastest > 0.0) || !std::isfinite(fastest)) fastest = range;
  // The result is rounded down from this, so the longest arrow stays within about an eighth of the
  // range. Range 10 and speed 5 give 0.25, decade 0.1 and the answer 0.2.
  const double target = range / (8.0 * fastest);
  const double decade = std::pow(10.0, std::floor(std::log10(target)));
  for (const double f : {5.0, 2.0, 1.0})
    if (f * decade <= target) return f * decade;
  // Reached only if rounding in the logarithm or the power puts the decade just above the target.
  return decade;
}

}  // namespace screens
