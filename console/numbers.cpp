// Number-text conversions: the parsers of typed and stored numbers and the formatters of the
// screens, data files and printouts. Nothing here depends on the user's locale, and the
// formatters never allocate (they run in the simulation's text listing every step).
#include "console/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include "real6/extended.h"

namespace console {

namespace {

constexpr int kMaxExponent = 4999;  // the power of ten must lie strictly inside +-kMaxExponent

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Failure at the 0-based index i: the 1-based position of that character, or one past the end.
int Position(std::size_t i) { return static_cast<int>(i) + 1; }

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// The digits of a validated real without its point and the power of ten that goes with them:
// "-12.5e3" is "-125" and 2. Sign and exponent are taken as already checked.
real6::Extended ConvertDigits(std::string_view text, std::size_t i) {
  std::array<char, 320> small{};
  std::string large;
  char* buf = small.data();
  if (text.size() - i + 1 > small.size()) {  // only for absurdly long texts
    large.resize(text.size() - i + 1);
    buf = large.data();
  }
  std::size_t k = 0;
  if (text[i] == '+' || text[i] == '-') buf[k++] = text[i++];
  long exponent = 0;
  bool fraction = false;
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      fraction = true;
    } else {
      buf[k++] = text[i];
      if (fraction) --exponent;
    }
  }
  if (i < text.size()) {  // "E" or "e", the exponent's sign and digits
    ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    long written = 0;
    for (; i < text.size(); ++i) written = written * 10 + (text[i] - '0');
    exponent += negative ? -written : written;
  }
  return real6::FromDecimal({buf, k}, exponent);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parsing

IntegerParse ParseInteger(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < n && text[i] == '$';
  if (hex) ++i;
  if (i == n) return {0, Position(n)};  // no digit after the sign or "$"
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    if (hex) {
      const int h = HexValue(text[i]);
      if (h < 0) return {0, Position(i)};
      value = value * 16 + static_cast<std::uint64_t>(h);
      if (value > 0xFFFFFFFFu) return {0, Position(i)};
    } else {
      if (!IsDigit(text[i])) return {0, Position(i)};
      value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
      if (value > 2147483647u) return {0, Position(i)};
    }
  }
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::int32_t>(negative ? 0u - bits : bits), 0};
}

RealParse ParseReal(std::string_view text) {
  const std::size_t n = text.size();
  const std::size_t begin = SkipBlanks(text);
  std::size_t i = begin;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  for (; i < n && IsDigit(text[i]); ++i) ++digits;
  bool point = false;
  if (i < n && text[i] == '.') {
    point = true;
    for (++i; i < n && IsDigit(text[i]); ++i) ++digits;
  }
  if (digits == 0 && !point) return {0, Position(i)};
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == n) return {0, Position(n)};
    int magnitude = 0;
    for (; i < n; ++i) {
      if (!IsDigit(text[i])) return {0, Position(i)};
      magnitude = magnitude * 10 + (text[i] - '0');
      if (magnitude >= kMaxExponent) return {0, Position(i)};
    }
  }
  if (i < n) return {0, Position(i)};
  if (digits == 0) return {0, 0};  // a lone point
  const real6::Extended value = ConvertDigits(text, begin);
  // Beyond the extended range, or beyond what a Real6 can hold once stored.
  if (real6::IsInf(value) || std::isinf(real6::StoreReal6(value))) return {0, Position(n)};
  return {value + 0.0_ext, 0};  // never -0
}

RealParse ParseTypedReal(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
      text.find('.') != std::string_view::npos)
    return ParseReal(text);
  char point[256];
  if (text.size() > sizeof point) return ParseReal(text);
  text.copy(point, text.size());
  point[comma] = '.';
  return ParseReal(std::string_view(point, text.size()));
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {

constexpr int kDigits = 18;

// A value as significant decimal digits d[1..count] and exponent e: value = d1.d2d3... * 10^e.
struct Decimal {
  std::array<char, kDigits + 1> d{};  // d[0] unused
  int count = 0;
  int e = 0;
  bool negative = false;

  char Digit(int k) const { return k >= 1 && k <= count ? d[static_cast<std::size_t>(k)] : '0'; }
};

// The value correctly rounded to 18 significant digits, ties to even (to_chars is exact and
// locale-free).
Decimal ToDecimal(double v) {
  Decimal r;
  r.negative = v < 0;
  if (v == 0) return r;
  std::array<char, 40> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                                 std::chars_format::scientific, kDigits - 1);
  r.d[1] = buf[0];
  for (int k = 2; k <= kDigits; ++k) r.d[static_cast<std::size_t>(k)] = buf[static_cast<std::size_t>(k)];
  r.count = kDigits;
  const char* p = buf.data() + kDigits + 2;  // past "d.ddd...e"
  std::from_chars(*p == '+' ? p + 1 : p, res.ptr, r.e);
  return r;
}

// Half-up rounding at digit n on digit n + 1 alone; n < 0 leaves no digits (zero).
void RoundAt(Decimal& x, int n) {
  if (n < 0) {
    x.count = 0;
    return;
  }
  if (n >= x.count) return;
  const bool up = x.d[static_cast<std::size_t>(n + 1)] >= '5';
  x.count = n;
  if (!up) return;
  int j = n;
  while (j >= 1 && x.d[static_cast<std::size_t>(j)] == '9') --j;
  if (j >= 1) {
    ++x.d[static_cast<std::size_t>(j)];
    x.count = j;
  } else {  // carried out of the first digit
    x.d[1] = '1';
    x.count = 1;
    ++x.e;
  }
}

// A short text built on the stack: at most 1 + 36 + 1 + 18 characters.
struct Buffer {
  std::array<char, 64> c{};
  std::size_t len = 0;
  void Put(char ch) { c[len++] = ch; }
  std::string_view View() const { return {c.data(), len}; }
};

// Blanks on the left up to the width; beyond the text's capacity the padding gives way.
String255 Padded(std::string_view text, int width) {
  const int room = static_cast<int>(String255::capacity());
  const int len = static_cast<int>(text.size());
  String255 r;
  for (int k = len; k < width && k < room; ++k) r.push_back(' ');
  r.append(text);
  return r;
}

void PutFixed(Buffer& b, const Decimal& x, int c) {
  if (x.negative) b.Put('-');
  if (x.e < 0) {
    b.Put('0');
  } else {
    for (int k = 1; k <= x.e + 1; ++k) b.Put(x.Digit(k));
  }
  if (c > 0) {
    b.Put('.');
    for (int j = 1; j <= c; ++j) b.Put(x.Digit(x.e + 1 + j));
  }
}

void PutScientific(Buffer& b, const Decimal& x, int digits) {
  b.Put(x.negative ? '-' : ' ');
  b.Put(x.Digit(1));
  if (digits > 1) {
    b.Put('.');
    for (int k = 2; k <= digits; ++k) b.Put(x.Digit(k));
  }
  b.Put('E');
  b.Put(x.e < 0 ? '-' : '+');
  int m = std::abs(x.e);
  for (int div = 1000; div >= 1; div /= 10) {
    b.Put(static_cast<char>('0' + (m / div) % 10));
  }
}

}  // namespace

String255 FormatReal(real6::Real6 value, int width, int decimals) {
  const double v = value.AsDouble();
  if (std::isnan(v)) return Padded("NAN", width);
  if (std::isinf(v)) return Padded(v < 0 ? "-INF" : "INF", width);
  int c = decimals >= 0 ? decimals : -std::max(width - 8, 2);
  c = std::clamp(c, -kDigits, kDigits);
  Decimal x = ToDecimal(v);
  if (c >= 0 && x.e >= 36) c = -kDigits;
  const bool scientific = c < 0;
  RoundAt(x, scientific ? -c : x.e + 1 + c);
  Buffer b;
  if (scientific) {
    PutScientific(b, x, -c);
  } else {
    PutFixed(b, x, c);
  }
  return Padded(b.View(), width);
}

String255 FormatInteger(std::int32_t value, int width) {
  std::array<char, 16> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return Padded({buf.data(), static_cast<std::size_t>(res.ptr - buf.data())}, width);
}

}  // namespace console
