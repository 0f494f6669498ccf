// The six-byte real of the old runtime: 40 significant bits, exponent range 2^-128 .. below 2^127.
// A Real6 keeps its value in a double (every six-byte real is one exactly); arithmetic happens in
// long double (x87 80-bit) and every assignment from a long double rounds by the store rule.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace real6 {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the arithmetic needs the x87 80-bit extended long double");

// The store rule: cut to the 40 leading significant bits, round on the next bit alone (an exact
// half goes away from zero, a carry may raise the exponent); a rounded magnitude below 2^-128 is 0
// (never -0); a rounded magnitude of 2^127 or more becomes an infinity of that sign, the overflow
// mark that callers refuse; NaN stays NaN.
inline double StoreReal6(long double x) {
  std::uint64_t mant;
  std::uint16_t signExp;
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &x, sizeof raw);
  std::memcpy(&mant, raw, 8);
  std::memcpy(&signExp, raw + 8, 2);
  const std::uint64_t sign = static_cast<std::uint64_t>(signExp >> 15) << 63;
  int exp = signExp & 0x7fff;
  if (exp == 0x7fff) {  // infinity or NaN
    if ((mant << 1) != 0) return std::numeric_limits<double>::quiet_NaN();
    return sign ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (exp == 0) return 0.0;  // zero or an extended denormal, far below 2^-128
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 23;  // the 41st significant bit
  mant += kHalf;
  if (mant < kHalf) {  // the carry ran out of the top bit
    mant = std::uint64_t{1} << 63;
    ++exp;
  }
  const int e = exp - 16383;  // value = (mant / 2^63) * 2^e
  if (e < -128) return 0.0;
  if (e >= 127)
    return sign ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  const std::uint64_t fraction = ((mant << 1) >> 12) & ~((std::uint64_t{1} << 13) - 1);
  const std::uint64_t bits = sign | (static_cast<std::uint64_t>(e + 1023) << 52) | fraction;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

class Real6 {
 public:
  constexpr Real6() = default;
  // Every assignment from an expression is a store.
  Real6(long double x) : value_(StoreReal6(x)) {}  // NOLINT(google-explicit-constructor)
  constexpr operator long double() const { return value_; }  // NOLINT(google-explicit-constructor)

  Real6& operator+=(long double v) { return *this = Real6(static_cast<long double>(value_) + v); }
  Real6& operator-=(long double v) { return *this = Real6(static_cast<long double>(value_) - v); }
  Real6& operator*=(long double v) { return *this = Real6(static_cast<long double>(value_) * v); }
  Real6& operator/=(long double v) { return *this = Real6(static_cast<long double>(value_) / v); }

  constexpr double AsDouble() const { return value_; }
  bool IsFinite() const { return std::isfinite(value_); }
  bool IsOverflow() const { return std::isinf(value_); }
  bool IsNaN() const { return std::isnan(value_); }

  // Bitwise identity (two NaNs are the same, +0 and 0 are one value since -0 never occurs).
  friend bool SameBits(Real6 a, Real6 b) { return std::memcmp(&a.value_, &b.value_, sizeof(double)) == 0; }

 private:
  double value_ = 0.0;
};

// A value is usable when it is finite: overflow and NaN are refused wherever they turn up.
inline bool Usable(Real6 v) { return v.IsFinite(); }

// Round: nearest, an exact half to the even neighbour. Kept in long double so that callers can
// check the range before narrowing.
inline long double RoundHalfEven(long double v) { return std::nearbyintl(v); }

// Round as the old runtime's 32-bit result; values beyond the range saturate instead of being UB.
inline std::int32_t Round(long double v) {
  const long double r = std::nearbyintl(v);
  if (!(r >= -2147483648.0L)) return std::numeric_limits<std::int32_t>::min();
  if (r > 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

// Trunc: towards zero, as a 32-bit integer (saturating).
inline std::int32_t Trunc(long double v) {
  const long double r = std::truncl(v);
  if (!(r >= -2147483648.0L)) return std::numeric_limits<std::int32_t>::min();
  if (r > 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

// Int: the fraction dropped, towards zero, kept as a real.
inline long double Int(long double v) { return std::truncl(v); }

}  // namespace real6
