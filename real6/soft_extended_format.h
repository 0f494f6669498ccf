// The software extended type's value: the x87's 80-bit memory format (a 64-bit significand
// with its integer bit, a 15-bit exponent biased by 16383, a sign) and the questions answered
// from the bits alone. Its conversions and arithmetic are in real6/soft_extended_ops.h and
// real6/soft_extended.h; include the latter.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace real6 {

class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  constexpr SoftExtended(double d) { *this = FromDouble(d); }  // NOLINT(google-explicit-constructor)
  constexpr SoftExtended(float f) : SoftExtended(static_cast<double>(f)) {}  // NOLINT
  template <std::signed_integral T>
  constexpr SoftExtended(T v) {  // NOLINT(google-explicit-constructor)
    *this = FromInt64(static_cast<std::int64_t>(v));
  }
  template <std::unsigned_integral T>
  constexpr SoftExtended(T v) {  // NOLINT(google-explicit-constructor)
    *this = FromUint64(static_cast<std::uint64_t>(v));
  }

  static constexpr SoftExtended FromBits(std::uint64_t significand, std::uint16_t signExponent) {
    SoftExtended r;
    r.m_ = significand;
    r.se_ = signExponent;
    return r;
  }
  constexpr std::uint64_t Significand() const { return m_; }
  constexpr std::uint16_t SignExponent() const { return se_; }

  static constexpr SoftExtended FromDouble(double d);
  static constexpr SoftExtended FromInt64(std::int64_t v);
  static constexpr SoftExtended FromUint64(std::uint64_t v);
  constexpr double ToDouble() const;
  constexpr float ToFloat() const;
  // Towards zero; the x87's integer indefinite (INT64_MIN) for NaN and out-of-range values.
  constexpr std::int64_t ToInt64() const;
  // Towards zero for values in [0, 2^64); 2^63 for the rest (undefined in C++ anyway).
  constexpr std::uint64_t ToUint64() const;

  constexpr explicit operator double() const { return ToDouble(); }
  constexpr explicit operator float() const { return ToFloat(); }
  template <std::integral T>
  constexpr explicit operator T() const {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
      return static_cast<T>(ToUint64());
    } else {
      return static_cast<T>(ToInt64());
    }
  }

  static constexpr SoftExtended Infinity(bool negative = false) {
    return FromBits(kIntegerBit, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | 0x7fff));
  }
  static constexpr SoftExtended Indefinite() { return FromBits(kIntegerBit | kQuietBit, 0xffff); }

  constexpr bool IsNaN() const { return (se_ & 0x7fff) == 0x7fff && (m_ << 1) != 0; }
  constexpr bool IsInf() const { return (se_ & 0x7fff) == 0x7fff && (m_ << 1) == 0; }
  constexpr bool IsFinite() const { return (se_ & 0x7fff) != 0x7fff; }
  constexpr bool SignBit() const { return (se_ & 0x8000) != 0; }
  constexpr bool IsZero() const { return (se_ & 0x7fff) == 0 && m_ == 0; }

  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
  static constexpr int kBias = 16383;

 private:
  std::uint64_t m_ = 0;
  std::uint16_t se_ = 0;
};

// Free functions, so that a Real6 operand finds them too.
constexpr SoftExtended operator-(SoftExtended x) {
  return SoftExtended::FromBits(x.Significand(), static_cast<std::uint16_t>(x.SignExponent() ^ 0x8000));
}
constexpr SoftExtended operator+(SoftExtended x) { return x; }

}  // namespace real6
