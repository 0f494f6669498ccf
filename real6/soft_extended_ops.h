// The software extended type's arithmetic, inline for the hot loops: unpacking, the one
// rounding every operation ends in (to nearest even, gradual underflow, overflow to infinity),
// NaN propagation as the x87 does it, and the operations themselves. Include
// real6/soft_extended.h, which gives them their operators.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "real6/soft_extended_format.h"

namespace real6::soft {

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

}  // namespace real6::soft
