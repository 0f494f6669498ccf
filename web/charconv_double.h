// The floating-point std::to_chars and std::from_chars (and std::bit_cast) that the C++ library
// of this emscripten lacks, given to every source of the browser build (-include). The same
// results as the desktop library's: the printf forms and strtod are exact in the C library
// here, and the shortest form is the fewest digits that read back as the same double, the
// nearest such, in the shorter of the fixed and exponent styles (fixed on a tie).
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

// std::bit_cast is missing too.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace vomber_charconv {

inline to_chars_result Copy(char* first, char* last, const char* text, int length) {
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc{}};
}

// The significant digits (no point) of |value| in scientific form with `digits` digits, and
// its decimal exponent; false when they do not read back as value.
inline bool Digits(double value, int digits, char* out, int& exponent) {
  char text[64];
  snprintf(text, sizeof text, "%.*e", digits - 1, value);
  int n = 0;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') out[n++] = *p;
  out[n] = '\0';
  exponent = atoi(p + 1);
  return strtod(text, nullptr) == value;
}

// The same digit count one unit of the last digit away (up or down), for the rare value whose
// nearest n-digit decimal falls just outside its reading interval (at a power of two).
inline bool Neighbour(double value, int digits, const char* base, int exponent, int step, char* out,
                      int& outExponent) {
  char text[64];
  char work[40];
  memcpy(work, base, static_cast<size_t>(digits) + 1);
  int i = digits - 1;
  if (step > 0) {
    while (i >= 0 && work[i] == '9') work[i--] = '0';
    if (i < 0) return false;
    ++work[i];
  } else {
    while (i >= 0 && work[i] == '0') work[i--] = '9';
    if (i < 0 || (i == 0 && work[0] == '1' && digits == 1)) return false;
    --work[i];
    if (work[0] == '0') return false;
  }
  snprintf(text, sizeof text, "%c%s%se%d", work[0], digits > 1 ? "." : "", work + 1, exponent);
  if (strtod(text, nullptr) != value) return false;
  memcpy(out, work, static_cast<size_t>(digits) + 1);
  outExponent = exponent;
  return true;
}

}  // namespace vomber_charconv

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  char text[512];
  const char* conversion = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
  const int length = snprintf(text, sizeof text, conversion, precision, value);
  return vomber_charconv::Copy(first, last, text, length);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  char text[512];
  const char* conversion = format == chars_format::fixed ? "%.17f" : format == chars_format::scientific ? "%.16e" : "%.17g";
  const int length = snprintf(text, sizeof text, conversion, value);
  return vomber_charconv::Copy(first, last, text, length);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  char text[512];
  if (value != value || value == __builtin_inf() || value == -__builtin_inf()) {
    const int length = snprintf(text, sizeof text, "%s%s", signbit(value) ? "-" : "",
                                value != value ? "nan" : "inf");
    return vomber_charconv::Copy(first, last, text, length);
  }
  const char* sign = signbit(value) ? "-" : "";
  const double magnitude = fabs(value);
  if (magnitude == 0) return vomber_charconv::Copy(first, last, text, snprintf(text, sizeof text, "%s0", sign));
  char digits[40];
  int exponent = 0, n = 1;
  for (;; ++n) {
    if (vomber_charconv::Digits(magnitude, n, digits, exponent)) break;
    char other[40];
    int otherExponent = 0;
    if (n < 17 && (vomber_charconv::Neighbour(magnitude, n, digits, exponent, +1, other, otherExponent) ||
                   vomber_charconv::Neighbour(magnitude, n, digits, exponent, -1, other, otherExponent))) {
      memcpy(digits, other, sizeof other);
      exponent = otherExponent;
      break;
    }
  }
  // Trailing zeros are no digits of the shortest form.
  while (n > 1 && digits[n - 1] == '0') digits[--n] = '\0';
  char scientific[64];
  const int sciLength = snprintf(scientific, sizeof scientific, "%s%c%s%se%c%02d", sign, digits[0], n > 1 ? "." : "",
                                 digits + 1, exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  char fixed[512];
  int fixedLength = 0;
  if (exponent >= 0) {
    if (n <= exponent + 1) {
      // An integer: all its digits, exact, as the desktop library writes it.
      fixedLength = snprintf(fixed, sizeof fixed, "%.0f", value);
    } else {
      fixedLength = snprintf(fixed, sizeof fixed, "%s%.*s.%s", sign, exponent + 1, digits, digits + exponent + 1);
    }
  } else {
    fixedLength = snprintf(fixed, sizeof fixed, "%s0.%0*d%s", sign, -exponent - 1, 0, digits);
    if (-exponent - 1 == 0) fixedLength = snprintf(fixed, sizeof fixed, "%s0.%s", sign, digits);
  }
  return fixedLength <= sciLength ? vomber_charconv::Copy(first, last, fixed, fixedLength)
                                  : vomber_charconv::Copy(first, last, scientific, sciLength);
}

// The longest prefix of the form the format allows ([-]digits[.digits], with an exponent where
// scientific is allowed), read correctly rounded by the C library.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  const char* digits = p;
  while (p < last && *p >= '0' && *p <= '9') ++p;
  bool any = p > digits;
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    any = any || p > fraction;
    if (!any) p = fraction - 1;
  }
  if (!any) return {first, errc::invalid_argument};
  if ((static_cast<int>(format) & static_cast<int>(chars_format::scientific)) != 0 && p < last &&
      (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < last && (*e == '+' || *e == '-')) ++e;
    const char* exponent = e;
    while (e < last && *e >= '0' && *e <= '9') ++e;
    if (e > exponent) p = e;
  }
  const string text(first, p);
  const double read = strtod(text.c_str(), nullptr);
  if (read == __builtin_inf() || read == -__builtin_inf()) return {p, errc::result_out_of_range};
  value = read;
  return {p, errc{}};
}

}  // namespace std
