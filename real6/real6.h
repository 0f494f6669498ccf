// The six-byte real of the old runtime: 40 significant bits, exponent range 2^-128 .. below 2^127.
// A Real6 keeps its value in a double (every six-byte real is one exactly); arithmetic happens in
// the extended type and every assignment from an extended value rounds by the store rule.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "real6/extended.h"

namespace real6 {

// The store rule on the bits of a double, for every code that applies it to them.
namespace bits {
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 12;       // the 41st significant bit
inline constexpr std::uint64_t kCut = (std::uint64_t{1} << 13) - 1;  // bits 41..53
inline constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kLowest = std::uint64_t{1023 - 128} << 52;  // 2^-128
inline constexpr std::uint64_t kSpan = std::uint64_t{127 + 128} << 52;  // 2^-128 .. below 2^127
}  // namespace bits

// The store rule: cut to the 40 leading significant bits, round on the next bit alone (an exact
// half goes away from zero, a carry may raise the exponent); a rounded magnitude below 2^-128 is 0
// (never -0); a rounded magnitude of 2^127 or more becomes an infinity of that sign, the overflow
// mark that callers refuse; NaN stays NaN.
//
// It runs on every assignment, so it leans on the hardware: the conversion to double rounds to 53
// bits (to nearest, the default mode, which nothing here changes), and rounding that double on its
// 41st bit gives the 40-bit result, except when the double lies exactly on a 40-bit half: the
// first rounding may have moved the value onto it, and then the extended value itself decides.
// Reading the extended value's bits instead would go through a 10-byte store that the processor
// cannot forward to the loads, several times slower in arithmetic-heavy code.
// In software the 40 leading bits are at hand: round on the 41st, then check the range. (The
// software type's own overload, in every build, so that the tests compare the two.)
constexpr double StoreReal6(SoftExtended x) {
  const int biased = x.SignExponent() & 0x7fff;
  if (biased == 0x7fff) [[unlikely]]
    return x.ToDouble();  // NaN or the overflow mark
  std::uint64_t m = x.Significand();
  if (biased == 0 || m == 0) return 0.0;  // zero, or far below 2^-128
  int e = biased - SoftExtended::kBias;
  m += std::uint64_t{1} << 23;  // half of the 40th bit
  if (m < (std::uint64_t{1} << 63)) {  // the carry ran out of the top
    m = std::uint64_t{1} << 63;
    ++e;
  }
  const std::uint64_t sign = x.SignBit() ? bits::kSign : 0;
  if (e < -128) return 0.0;
  if (e >= 127) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(e + 1023) << 52) |
                               (((m << 1) >> 12) & ~bits::kCut));
}

#if !VOMBER_SOFT_EXTENDED
inline double StoreReal6(Extended x) {
  const double d = static_cast<double>(x);
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  using bits::kCut, bits::kHalf, bits::kLowest, bits::kSign, bits::kSpan;
  std::uint64_t up = kHalf;
  if ((b & kCut) == kHalf) [[unlikely]]
    up = Abs(x) < Abs(static_cast<Extended>(d)) ? 0 : kHalf;
  b = (b + up) & ~kCut;  // a carry runs into the exponent as it should
  const std::uint64_t magnitude = b & ~kSign;
  if (magnitude - kLowest >= kSpan) [[unlikely]] {
    if (std::isnan(d)) return d;  // checked first: a NaN's payload may have carried away
    if (magnitude < kLowest) return 0.0;
    return std::signbit(d) ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
  }
  double r;
  std::memcpy(&r, &b, sizeof r);
  return r;
}
#endif

class Real6 {
 public:
  constexpr Real6() = default;
  // Every assignment from an expression is a store.
  Real6(Extended x) : value_(StoreReal6(x)) {}  // NOLINT(google-explicit-constructor)
  template <typename T>
    requires std::is_arithmetic_v<T>
  Real6(T x) : value_(StoreReal6(Extended(x))) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Extended() const { return value_; }  // NOLINT(google-explicit-constructor)
  constexpr explicit operator double() const { return value_; }
  // A double that already is a stored value (40 significant bits, in range, or 0), taken as it is.
  static constexpr Real6 FromStored(double stored) {
    Real6 r;
    r.value_ = stored;
    return r;
  }

  Real6& operator+=(Extended v) { return *this = Real6(Extended(value_) + v); }
  Real6& operator-=(Extended v) { return *this = Real6(Extended(value_) - v); }
  Real6& operator*=(Extended v) { return *this = Real6(Extended(value_) * v); }
  Real6& operator/=(Extended v) { return *this = Real6(Extended(value_) / v); }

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

// Round: nearest, an exact half to the even neighbour (the FPU's default rounding, which the
// programs never change). Kept extended so that callers can check the range before narrowing.
inline Extended RoundHalfEven(Extended v) { return Rint(v); }

// Round as the old runtime's 32-bit result; values beyond the range saturate instead of being UB.
inline std::int32_t Round(Extended v) {
  const Extended r = Rint(v);
  if (!(r >= Extended(-2147483648.0))) return std::numeric_limits<std::int32_t>::min();
  if (r > Extended(2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

// Trunc: towards zero, as a 32-bit integer (saturating).
inline std::int32_t Trunc(Extended v) {
  const Extended r = TruncTowardZero(v);
  if (!(r >= Extended(-2147483648.0))) return std::numeric_limits<std::int32_t>::min();
  if (r > Extended(2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

// Int: the fraction dropped, towards zero, kept as a real.
inline Extended Int(Extended v) { return TruncTowardZero(v); }

}  // namespace real6
