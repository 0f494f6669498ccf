// The 80-bit extended format in integer arithmetic, for processors without it: a 64-bit
// significand with its integer bit, a 15-bit exponent biased by 16383 and a sign, the values of
// the x87 unit with precision control at 64 bits. Every operation rounds to nearest, ties to
// even, with gradual underflow and overflow to infinity; invalid operations give the negative
// quiet NaN of the x87 ("indefinite"), and a NaN operand comes out quieted as the x87 passes it
// on. The layout is that of the x87's memory format, so the tests compare bytes.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string_view>

#include "real6/soft_extended_format.h"
#include "real6/soft_extended_ops.h"

namespace real6 {

constexpr SoftExtended SoftExtended::FromDouble(double d) {
  const auto b = std::bit_cast<std::uint64_t>(d);
  const bool negative = (b >> 63) != 0;
  const int biased = static_cast<int>((b >> 52) & 0x7ff);
  const std::uint64_t frac = b & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) {
    if (frac == 0) return Infinity(negative);
    return soft::Make(negative, 0x7fff, kIntegerBit | kQuietBit | (frac << 11));
  }
  if (biased == 0) {
    if (frac == 0) return soft::Zero(negative);
    const int lz = std::countl_zero(frac);  // >= 12
    return soft::Make(negative, 1 - 1023 + kBias - (lz - 11), frac << lz);
  }
  return soft::Make(negative, biased - 1023 + kBias, kIntegerBit | (frac << 11));
}

constexpr SoftExtended SoftExtended::FromUint64(std::uint64_t v) {
  if (v == 0) return SoftExtended();
  const int lz = std::countl_zero(v);
  return soft::Make(false, 63 - lz + kBias, v << lz);
}

constexpr SoftExtended SoftExtended::FromInt64(std::int64_t v) {
  if (v >= 0) return FromUint64(static_cast<std::uint64_t>(v));
  const SoftExtended r = FromUint64(0 - static_cast<std::uint64_t>(v));
  return -r;
}

namespace soft {

// The bits of the value rounded once to a narrower binary format with `kFraction` stored
// fraction bits and `kExponentBits` exponent bits (double: 52 and 11, float: 23 and 8), gradual
// underflow included. Through double to float would round twice.
template <int kFraction, int kExponentBits>
constexpr std::uint64_t NarrowBits(SoftExtended x) {
  constexpr int kMaxBiased = (1 << kExponentBits) - 1;
  constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFraction) - 1;
  const std::uint64_t sign = x.SignBit() ? std::uint64_t{1} << (kFraction + kExponentBits) : 0;
  const std::uint64_t infinity = sign | (std::uint64_t{kMaxBiased} << kFraction);
  if (x.IsNaN())
    return infinity | (std::uint64_t{1} << (kFraction - 1)) | ((x.Significand() >> (63 - kFraction)) & kFractionMask);
  if (x.IsInf()) return infinity;
  if (x.IsZero()) return sign;
  const Parts p = Unpack(x);
  int biased = p.e + kMaxBiased / 2;
  std::uint64_t keep = 0;
  std::uint64_t rest = 0;  // the dropped bits, left-aligned, the lowest one sticky
  int drop = 63 - kFraction;
  if (biased <= 0) drop += 1 - biased;
  if (drop >= 64) {
    keep = 0;
    rest = drop == 64 ? p.m : 1;
  } else {
    keep = p.m >> drop;
    rest = p.m << (64 - drop);
  }
  if (rest > SoftExtended::kIntegerBit || (rest == SoftExtended::kIntegerBit && (keep & 1))) ++keep;
  if (biased <= 0) {
    // keep holds the subnormal fraction; a carry into the integer bit makes it the least normal value.
    return sign | keep;
  }
  if (keep >> (kFraction + 1)) {
    keep >>= 1;
    ++biased;
  }
  if (biased >= kMaxBiased) return infinity;
  return sign | (static_cast<std::uint64_t>(biased) << kFraction) | (keep & kFractionMask);
}

}  // namespace soft

constexpr double SoftExtended::ToDouble() const { return std::bit_cast<double>(soft::NarrowBits<52, 11>(*this)); }

constexpr float SoftExtended::ToFloat() const {
  return std::bit_cast<float>(static_cast<std::uint32_t>(soft::NarrowBits<23, 8>(*this)));
}

constexpr std::int64_t SoftExtended::ToInt64() const {
  constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
  if (!IsFinite()) return kIndefinite;
  if (IsZero()) return 0;
  const soft::Parts p = soft::Unpack(*this);
  if (p.e < 0) return 0;
  if (p.e > 63) return kIndefinite;
  const std::uint64_t mag = p.m >> (63 - p.e);
  if (p.negative) {
    if (mag > (std::uint64_t{1} << 63)) return kIndefinite;
    return static_cast<std::int64_t>(0 - mag);
  }
  if (mag >= (std::uint64_t{1} << 63)) return kIndefinite;
  return static_cast<std::int64_t>(mag);
}

constexpr std::uint64_t SoftExtended::ToUint64() const {
  constexpr std::uint64_t kIndefinite = std::uint64_t{1} << 63;
  if (!IsFinite()) return kIndefinite;
  if (IsZero()) return 0;
  const soft::Parts p = soft::Unpack(*this);
  if (p.e < 0) return 0;
  if (p.negative || p.e > 63) return kIndefinite;
  return p.m >> (63 - p.e);
}

constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) { return soft::Add(a, b); }
constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
  if (a.IsNaN() || b.IsNaN()) [[unlikely]]
    return soft::PropagateNaN(a, b);  // the NaN passes unnegated
  return soft::Add(a, -b);
}
constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) { return soft::Mul(a, b); }
constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) { return soft::Div(a, b); }
constexpr SoftExtended& operator+=(SoftExtended& a, SoftExtended b) { return a = a + b; }
constexpr SoftExtended& operator-=(SoftExtended& a, SoftExtended b) { return a = a - b; }
constexpr SoftExtended& operator*=(SoftExtended& a, SoftExtended b) { return a = a * b; }
constexpr SoftExtended& operator/=(SoftExtended& a, SoftExtended b) { return a = a / b; }
constexpr bool operator==(SoftExtended a, SoftExtended b) { return soft::Compare(a, b) == 0; }
constexpr bool operator!=(SoftExtended a, SoftExtended b) { return soft::Compare(a, b) != 0; }
constexpr bool operator<(SoftExtended a, SoftExtended b) { return soft::Compare(a, b) == -1; }
constexpr bool operator>(SoftExtended a, SoftExtended b) { return soft::Compare(a, b) == 1; }
constexpr bool operator<=(SoftExtended a, SoftExtended b) {
  const int c = soft::Compare(a, b);
  return c == -1 || c == 0;
}
constexpr bool operator>=(SoftExtended a, SoftExtended b) {
  const int c = soft::Compare(a, b);
  return c == 1 || c == 0;
}

// The correctly rounded value of a decimal: an optional sign, digits and a power of ten
// ("-125", exponent 2 for -12500). Beyond the range: an infinity; below it: a signed zero.
SoftExtended SoftFromDecimal(std::string_view signedDigits, long exponent);
// Natural logarithm and exponential, correctly rounded but for a chance of about 2^-50 per value.
SoftExtended SoftLn(SoftExtended x);
SoftExtended SoftExp(SoftExtended x);

// The value to 21 significant digits and its bits, for test messages.
std::ostream& operator<<(std::ostream& out, SoftExtended x);

}  // namespace real6
