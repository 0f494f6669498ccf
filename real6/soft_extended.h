// The 80-bit extended format in integer arithmetic, for processors without it: a 64-bit
// significand with its integer bit, a 15-bit exponent biased by 16383 and a sign, the values of
// the x87 unit with precision control at 64 bits. Every operation rounds to nearest, ties to
// even, with gradual underflow and overflow to infinity; invalid operations give the negative
// quiet NaN of the x87 ("indefinite"), and a NaN operand comes out quieted as the x87 passes it
// on. The layout is that of the x87's memory format, so the tests compare bytes.
#pragma once

#include <bit>
#include <compare>
#include <iosfwd>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>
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
  // Towards zero; the x87's integer indefinite (INT64_MIN) for NaN and out-of-range values.
  constexpr std::int64_t ToInt64() const;
  // Towards zero for values in [0, 2^64); 2^63 for the rest (undefined in C++ anyway).
  constexpr std::uint64_t ToUint64() const;

  constexpr explicit operator double() const { return ToDouble(); }
  constexpr explicit operator float() const { return static_cast<float>(ToDouble()); }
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

namespace soft {

__extension__ typedef unsigned __int128 u128;  // GCC and Clang on 64-bit targets

// A finite nonzero value as m * 2^(e - 63) with m's top bit set.
struct Parts {
  std::uint64_t m;
  int e;
  bool negative;
};

constexpr Parts Unpack(SoftExtended x) {
  const int biased = x.SignExponent() & 0x7fff;
  std::uint64_t m = x.Significand();
  const bool negative = x.SignBit();
  if (biased == 0) {
    const int lz = std::countl_zero(m);
    return {m << lz, 1 - SoftExtended::kBias - lz, negative};
  }
  return {m, biased - SoftExtended::kBias, negative};
}

constexpr SoftExtended Make(bool negative, int biased, std::uint64_t m) {
  return SoftExtended::FromBits(m, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased));
}

constexpr SoftExtended Zero(bool negative) { return Make(negative, 0, 0); }

// The value (hi + lo / 2^64) * 2^(e - 63), hi's top bit set, rounded to nearest even; lo carries
// the bits below the significand, its lowest bit standing for any nonzero bits further down.
constexpr SoftExtended RoundSubnormal(bool negative, int biased, std::uint64_t hi, std::uint64_t lo) {
  const int shift = 1 - biased;
  u128 v = (u128{hi} << 64) | lo;
  if (shift >= 128) {
    v = v != 0 ? 1 : 0;
  } else {
    const bool sticky = (v << (128 - shift)) != 0;
    v = (v >> shift) | (sticky ? 1 : 0);
  }
  hi = static_cast<std::uint64_t>(v >> 64);
  lo = static_cast<std::uint64_t>(v);
  if (lo > SoftExtended::kIntegerBit || (lo == SoftExtended::kIntegerBit && (hi & 1))) ++hi;
  return Make(negative, (hi >> 63) != 0 ? 1 : 0, hi);
}

constexpr SoftExtended RoundPack(bool negative, int e, std::uint64_t hi, std::uint64_t lo) {
  int biased = e + SoftExtended::kBias;
  if (biased <= 0) [[unlikely]]
    return RoundSubnormal(negative, biased, hi, lo);
  if (lo > SoftExtended::kIntegerBit || (lo == SoftExtended::kIntegerBit && (hi & 1))) {
    if (++hi == 0) {
      hi = SoftExtended::kIntegerBit;
      ++biased;
    }
  }
  if (biased >= 0x7fff) [[unlikely]]
    return SoftExtended::Infinity(negative);
  return Make(negative, biased, hi);
}

constexpr SoftExtended Quiet(SoftExtended x) {
  return SoftExtended::FromBits(x.Significand() | SoftExtended::kQuietBit, x.SignExponent());
}

// Two operands of which at least one is a NaN: the x87 passes on the NaN, quieted; of a
// signalling and a quiet one the quiet one, of two alike the one with the larger significand.
constexpr SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
  if (!a.IsNaN()) return Quiet(b);
  if (!b.IsNaN()) return Quiet(a);
  const bool quietA = (a.Significand() & SoftExtended::kQuietBit) != 0;
  const bool quietB = (b.Significand() & SoftExtended::kQuietBit) != 0;
  if (quietA != quietB) return quietA ? a : b;
  if (a.Significand() != b.Significand()) return Quiet(a.Significand() > b.Significand() ? a : b);
  return Quiet(a.SignBit() ? b : a);
}

constexpr SoftExtended Add(SoftExtended a, SoftExtended b) {
  const int ea = a.SignExponent() & 0x7fff;
  const int eb = b.SignExponent() & 0x7fff;
  if (ea == 0x7fff || eb == 0x7fff) [[unlikely]] {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInf() && b.IsInf() && a.SignBit() != b.SignBit()) return SoftExtended::Indefinite();
    return a.IsInf() ? a : b;
  }
  if (b.IsZero()) [[unlikely]] {
    if (a.IsZero()) return Zero(a.SignBit() && b.SignBit());
    return a;
  }
  if (a.IsZero()) [[unlikely]]
    return b;
  Parts pa = Unpack(a);
  Parts pb = Unpack(b);
  if (pa.e < pb.e || (pa.e == pb.e && pa.m < pb.m)) {
    const Parts t = pa;
    pa = pb;
    pb = t;
  }
  const int d = pa.e - pb.e;
  const u128 A = u128{pa.m} << 64;
  u128 B = u128{pb.m} << 64;
  if (d >= 128) {
    B = 1;
  } else if (d > 0) {
    const bool sticky = (B << (128 - d)) != 0;
    B = (B >> d) | (sticky ? 1 : 0);
  }
  int e = pa.e;
  u128 S;
  if (pa.negative == pb.negative) {
    S = A + B;
    if (S < A) {
      S = (S >> 1) | (S & 1) | (u128{1} << 127);
      ++e;
    }
  } else {
    S = A - B;
    if (S == 0) return Zero(false);
    const auto hi = static_cast<std::uint64_t>(S >> 64);
    const int lz = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(S));
    S <<= lz;
    e -= lz;
  }
  return RoundPack(pa.negative, e, static_cast<std::uint64_t>(S >> 64), static_cast<std::uint64_t>(S));
}

constexpr SoftExtended Mul(SoftExtended a, SoftExtended b) {
  const bool negative = a.SignBit() != b.SignBit();
  const int ea = a.SignExponent() & 0x7fff;
  const int eb = b.SignExponent() & 0x7fff;
  if (ea == 0x7fff || eb == 0x7fff) [[unlikely]] {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsZero() || b.IsZero()) return SoftExtended::Indefinite();
    return SoftExtended::Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) [[unlikely]]
    return Zero(negative);
  const Parts pa = Unpack(a);
  const Parts pb = Unpack(b);
  u128 P = u128{pa.m} * pb.m;
  int e = pa.e + pb.e;
  if ((P >> 127) != 0) {
    ++e;
  } else {
    P <<= 1;
  }
  return RoundPack(negative, e, static_cast<std::uint64_t>(P >> 64), static_cast<std::uint64_t>(P));
}

// The quotient and remainder of (hi * 2^64 + lo) / d, the quotient known to fit 64 bits.
constexpr void Divide128(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& q,
                         std::uint64_t& r) {
#if defined(__x86_64__)
  if (!std::is_constant_evaluated()) {
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
    return;
  }
#endif
  const u128 n = (u128{hi} << 64) | lo;
  q = static_cast<std::uint64_t>(n / d);
  r = static_cast<std::uint64_t>(n % d);
}

// The bits below a quotient's last one from its remainder r against the divisor d.
constexpr std::uint64_t RemainderBits(std::uint64_t r, std::uint64_t d) {
  if (r == 0) return 0;
  const std::uint64_t rest = d - r;  // 2r against d, without overflow
  if (r > rest) return SoftExtended::kIntegerBit | 1;
  if (r == rest) return SoftExtended::kIntegerBit;
  return 1;
}

constexpr SoftExtended Div(SoftExtended a, SoftExtended b) {
  const bool negative = a.SignBit() != b.SignBit();
  const int ea = a.SignExponent() & 0x7fff;
  const int eb = b.SignExponent() & 0x7fff;
  if (ea == 0x7fff || eb == 0x7fff) [[unlikely]] {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInf() && b.IsInf()) return SoftExtended::Indefinite();
    return a.IsInf() ? SoftExtended::Infinity(negative) : Zero(negative);
  }
  if (b.IsZero()) [[unlikely]] {
    if (a.IsZero()) return SoftExtended::Indefinite();
    return SoftExtended::Infinity(negative);
  }
  if (a.IsZero()) [[unlikely]]
    return Zero(negative);
  const Parts pa = Unpack(a);
  const Parts pb = Unpack(b);
  std::uint64_t q = 0;
  std::uint64_t r = 0;
  int e = pa.e - pb.e;
  if (pa.m >= pb.m) {
    Divide128(pa.m >> 1, pa.m << 63, pb.m, q, r);
  } else {
    Divide128(pa.m, 0, pb.m, q, r);
    --e;
  }
  return RoundPack(negative, e, q, RemainderBits(r, pb.m));
}

inline SoftExtended Sqrt(SoftExtended x) {
  if (x.IsNaN()) return Quiet(x);
  if (x.IsZero()) return x;
  if (x.SignBit()) return SoftExtended::Indefinite();
  if (x.IsInf()) return x;
  const Parts p = Unpack(x);
  // n = m * 2^s with e - 63 - s even: sqrt(x) = sqrt(n) * 2^((e - 63 - s) / 2), 2^63 <= sqrt(n) < 2^64.
  const int s = ((p.e - 63) & 1) != 0 ? 63 : 64;
  const u128 n = u128{p.m} << s;
  // A root from double within 2^12, one Newton step to within 1, then the exact floor.
  const auto top = static_cast<std::uint64_t>(n >> 64);
  const double estimate = __builtin_sqrt(static_cast<double>(top)) * 0x1p32;
  u128 r = estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
  if (r < (u128{1} << 63)) r = u128{1} << 63;
  r = (r + n / r) >> 1;
  if (r >= (u128{1} << 64)) r = (u128{1} << 64) - 1;
  auto R = static_cast<std::uint64_t>(r);
  while (u128{R} * R > n) --R;
  while (n - u128{R} * R > 2 * u128{R}) ++R;  // (R + 1)^2 <= n
  const u128 rem = n - u128{R} * R;
  const std::uint64_t lo = rem == 0 ? 0 : (rem > R ? (SoftExtended::kIntegerBit | 1) : 1);
  return RoundPack(false, (p.e - 63 - s) / 2 + 63, R, lo);
}

// -1, 0, 1 for less, equal, greater; 2 for unordered.
constexpr int Compare(SoftExtended a, SoftExtended b) {
  if (a.IsNaN() || b.IsNaN()) return 2;
  if (a.IsZero() && b.IsZero()) return 0;
  const auto key = [](SoftExtended x) {
    return (u128{static_cast<std::uint16_t>(x.SignExponent() & 0x7fff)} << 64) | x.Significand();
  };
  const u128 ka = key(a);
  const u128 kb = key(b);
  if (a.SignBit() != b.SignBit()) return a.SignBit() ? -1 : 1;
  if (ka == kb) return 0;
  const bool less = ka < kb;
  return (less != a.SignBit()) ? -1 : 1;
}

// Rounding to an integral value: 0 nearest even, 1 towards zero, 2 down, 3 up.
constexpr SoftExtended RoundIntegral(SoftExtended x, int mode) {
  if (x.IsNaN()) return Quiet(x);
  if (!x.IsFinite() || x.IsZero()) return x;
  const Parts p = Unpack(x);
  if (p.e >= 63) return x;  // already integral
  const bool neg = p.negative;
  // The integer part and the fraction as a 64-bit fixed-point word.
  std::uint64_t ip = 0;
  std::uint64_t frac = 0;
  if (p.e >= 0) {
    ip = p.m >> (63 - p.e);
    frac = p.m << (p.e + 1);
  } else if (p.e == -1) {
    frac = p.m;
  } else {
    frac = p.e >= -64 ? (p.m >> (-1 - p.e)) | ((p.m << (65 + p.e)) != 0 ? 1 : 0) : 1;
  }
  bool up = false;
  switch (mode) {
    case 0: up = frac > SoftExtended::kIntegerBit || (frac == SoftExtended::kIntegerBit && (ip & 1)); break;
    case 1: up = false; break;
    case 2: up = neg && frac != 0; break;
    default: up = !neg && frac != 0; break;
  }
  if (up) ++ip;
  if (ip == 0) return Zero(neg);
  const SoftExtended r = SoftExtended::FromUint64(ip);
  return neg ? -r : r;
}

}  // namespace soft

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

constexpr double SoftExtended::ToDouble() const {
  const bool negative = SignBit();
  const std::uint64_t sign = negative ? (std::uint64_t{1} << 63) : 0;
  if (IsNaN()) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52) | (std::uint64_t{1} << 51) |
                                            ((m_ >> 11) & ((std::uint64_t{1} << 52) - 1)));
  if (IsInf()) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
  if (IsZero()) return std::bit_cast<double>(sign);
  const soft::Parts p = soft::Unpack(*this);
  int biased = p.e + 1023;
  std::uint64_t keep = 0;
  std::uint64_t rest = 0;  // the dropped bits, left-aligned, the lowest one sticky
  int drop = 11;
  if (biased <= 0) drop = 11 + 1 - biased;
  if (drop >= 64) {
    keep = 0;
    rest = drop == 64 ? p.m : 1;
  } else {
    keep = p.m >> drop;
    rest = p.m << (64 - drop);
  }
  if (rest > kIntegerBit || (rest == kIntegerBit && (keep & 1))) ++keep;
  if (biased <= 0) {
    // keep holds the subnormal fraction; a carry into bit 52 makes it the least normal value.
    return std::bit_cast<double>(sign | keep);
  }
  if (keep >> 53) {
    keep >>= 1;
    ++biased;
  }
  if (biased >= 0x7ff) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) |
                               (keep & ((std::uint64_t{1} << 52) - 1)));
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
