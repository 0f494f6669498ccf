// Fuzz target: the number conversions on any text. A real that ParseReal accepts and Real6 can
// store comes back from FormatReal at the data files' width as the same bits, and formats at any
// width and decimals as a number ParseReal reads; an integer comes back from FormatInteger.
#include <cstdint>
#include <limits>
#include <string_view>

#include "console/numbers.h"
#include "fuzz/check.h"
#include "real6/real6.h"

namespace {

void CheckReal(std::string_view text, int width, int decimals) {
  const console::RealParse parsed = console::ParseReal(text);
  FUZZ_CHECK(parsed.errorPos >= 0 && parsed.errorPos <= static_cast<int>(text.size()) + 1);
  if (parsed.errorPos != 0) {
    FUZZ_CHECK(parsed.value == 0);
    return;
  }
  const real6::Real6 value = parsed.value;
  if (!real6::Usable(value)) return;
  const console::String255 stored = console::FormatReal(value, 23, -1);
  FUZZ_CHECK(stored.size() == 23);
  const console::RealParse back = console::ParseReal(stored.view());
  FUZZ_CHECK(back.errorPos == 0);
  FUZZ_CHECK(SameBits(real6::Real6(back.value), value));

  const console::String255 shown = console::FormatReal(value, width, decimals);
  FUZZ_CHECK(static_cast<int>(shown.size()) >= width || shown.size() == console::String255::capacity());
  if (shown.size() < console::String255::capacity())
    FUZZ_CHECK(console::ParseReal(shown.view()).errorPos == 0);
}

void CheckInteger(std::string_view text, int width) {
  const console::IntegerParse parsed = console::ParseInteger(text);
  FUZZ_CHECK(parsed.errorPos >= 0 && parsed.errorPos <= static_cast<int>(text.size()) + 1);
  if (parsed.errorPos != 0) {
    FUZZ_CHECK(parsed.value == 0);
    return;
  }
  const console::String255 shown = console::FormatInteger(parsed.value, width);
  const console::IntegerParse back = console::ParseInteger(shown.view());
  // Only hexadecimal reaches the lowest 32-bit value ("$80000000"); in decimal it is refused.
  if (parsed.value == std::numeric_limits<std::int32_t>::min()) {
    FUZZ_CHECK(back.errorPos != 0);
    return;
  }
  FUZZ_CHECK(back.errorPos == 0 && back.value == parsed.value);
}

}  // namespace

// The first two bytes choose the width and decimals of the shown real (as the signed 8-bit
// talfelt and taldec of a parameter set); the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = static_cast<std::int8_t>(data[0]);
  const int decimals = static_cast<std::int8_t>(data[1]);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckReal(text, width, decimals);
  CheckInteger(text, width);
  return 0;
}
