// The rarely used operations of the software extended type: decimal text, ln and exp. Each one
// computes well beyond the 64 bits it keeps and rounds once.
#include "real6/soft_extended.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <vector>

namespace real6 {

namespace {

using soft::u128;

// ---------------------------------------------------------------------------------------------
// Unsigned integers of any size, 32-bit limbs, least significant first, no leading zero limbs.

using Big = std::vector<std::uint32_t>;

void Trim(Big& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void MulSmall(Big& a, std::uint32_t f, std::uint32_t add = 0) {
  std::uint64_t carry = add;
  for (auto& limb : a) {
    const std::uint64_t v = std::uint64_t{limb} * f + carry;
    limb = static_cast<std::uint32_t>(v);
    carry = v >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

void MulPow10(Big& a, long n) {
  for (; n >= 9; n -= 9) MulSmall(a, 1000000000u);
  static constexpr std::uint32_t kPow[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  if (n > 0) MulSmall(a, kPow[n]);
}

long BitLength(const Big& a) {
  if (a.empty()) return 0;
  return static_cast<long>(a.size() - 1) * 32 + (32 - std::countl_zero(a.back()));
}

bool Bit(const Big& a, long i) {
  const auto limb = static_cast<std::size_t>(i / 32);
  return limb < a.size() && ((a[limb] >> (i % 32)) & 1u) != 0;
}

Big ShiftLeft(const Big& a, long n) {
  if (a.empty()) return a;
  const auto limbs = static_cast<std::size_t>(n / 32);
  const int bits = static_cast<int>(n % 32);
  Big r(limbs, 0);
  std::uint32_t carry = 0;
  for (const std::uint32_t limb : a) {
    r.push_back(bits == 0 ? limb : (limb << bits) | carry);
    carry = bits == 0 ? 0 : limb >> (32 - bits);
  }
  if (carry != 0) r.push_back(carry);
  return r;
}

void ShiftRightOne(Big& a) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = (a[i] >> 1) | (i + 1 < a.size() ? a[i + 1] << 31 : 0);
  }
  Trim(a);
}

int CompareBig(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void Subtract(Big& a, const Big& b) {  // a >= b
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t v = std::int64_t{a[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
    borrow = v < 0 ? 1 : 0;
    if (v < 0) v += std::int64_t{1} << 32;
    a[i] = static_cast<std::uint32_t>(v);
  }
  Trim(a);
}

// The leading 128 bits of a (bit length L >= 1), left-aligned, the lowest one sticky for any
// nonzero bit below them.
u128 Leading128(const Big& a, long length) {
  u128 r = 0;
  for (long k = 0; k < 128; ++k) {
    const long i = length - 1 - k;
    if (i >= 0 && Bit(a, i)) r |= u128{1} << (127 - k);
  }
  for (long i = length - 129; i >= 0; --i) {
    if (Bit(a, i)) {
      r |= 1;
      break;
    }
  }
  return r;
}

SoftExtended RoundLeading(bool negative, long e, u128 v) {
  if (e > 20000) return SoftExtended::Infinity(negative);
  if (e < -20000) return soft::Zero(negative);
  return soft::RoundPack(negative, static_cast<int>(e), static_cast<std::uint64_t>(v >> 64),
                         static_cast<std::uint64_t>(v));
}

// ---------------------------------------------------------------------------------------------
// Fixed point in 128 bits.

// The upper 128 bits of the 256-bit product.
u128 MulHigh(u128 a, u128 b) {
  const u128 mask = ~std::uint64_t{0};
  const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  return p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
}

// (a * b) >> shift for 0 < shift <= 128.
u128 MulShift(u128 a, u128 b, int shift) {
  const u128 mask = ~std::uint64_t{0};
  const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  const u128 hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  const u128 lo = (mid << 64) | (p00 & mask);
  if (shift == 128) return hi;
  return (hi << (128 - shift)) | (lo >> shift);
}

int CountLeadingZeros128(u128 v) {
  const auto hi = static_cast<std::uint64_t>(v >> 64);
  return hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// ln 2 * 2^128, rounded down (0.693147180559945309417232121458176568...).
constexpr u128 kLn2 = (u128{0xb17217f7d1cf79abu} << 64) | 0xc9e3b39803f2f6afu;

// |k| * ln 2 in units of 2^-110, for |k| < 2^15.
u128 MultipleOfLn2(std::uint64_t k) {
  const u128 hi = u128{k} * static_cast<std::uint64_t>(kLn2 >> 64);
  const u128 lo = u128{k} * static_cast<std::uint64_t>(kLn2);
  return (hi << 46) + (lo >> 18);
}

}  // namespace

SoftExtended SoftFromDecimal(std::string_view text, long exponent) {
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  while (i < text.size() && text[i] == '0') ++i;
  std::size_t end = text.size();
  while (end > i && text[end - 1] == '0') {
    --end;
    ++exponent;
  }
  if (i == end) return soft::Zero(negative);
  const long digits = static_cast<long>(end - i);
  const long decade = exponent + digits - 1;  // 10^decade <= |value| < 10^(decade + 1)
  if (decade > 4933) return SoftExtended::Infinity(negative);
  if (decade < -4952) return soft::Zero(negative);
  Big d;
  for (; i < end; ++i) MulSmall(d, 10, static_cast<std::uint32_t>(text[i] - '0'));
  if (exponent >= 0) {
    MulPow10(d, exponent);
    const long length = BitLength(d);
    return RoundLeading(negative, length - 1, Leading128(d, length));
  }
  Big p{1};
  MulPow10(p, -exponent);
  // q = floor(d * 2^shift / p) with 66 or 67 bits, the remainder's being nonzero sticky.
  const long shift = 66 + BitLength(p) - BitLength(d);
  Big num = shift >= 0 ? ShiftLeft(d, shift) : d;
  const Big den = shift >= 0 ? p : ShiftLeft(p, -shift);
  const long qbits = BitLength(num) - BitLength(den) + 1;
  Big step = ShiftLeft(den, qbits - 1);
  u128 q = 0;
  for (long b = qbits - 1; b >= 0; --b) {
    if (CompareBig(num, step) >= 0) {
      Subtract(num, step);
      q |= u128{1} << b;
    }
    ShiftRightOne(step);
  }
  const int lz = CountLeadingZeros128(q);
  u128 v = q << lz;
  if (!num.empty()) v |= 1;
  // value = q * 2^-shift = v * 2^(-shift - lz), v's top bit worth 2^(127 - shift - lz).
  return RoundLeading(negative, 127 - shift - lz, v);
}

SoftExtended SoftLn(SoftExtended x) {
  if (x.IsNaN()) return soft::Quiet(x);
  if (x.IsZero()) return SoftExtended::Infinity(true);
  if (x.SignBit()) return SoftExtended::Indefinite();
  if (x.IsInf()) return x;
  const soft::Parts p = soft::Unpack(x);
  // x = y * 2^e2 with y in [1/sqrt 2, sqrt 2): ln x = e2 ln 2 + 2 atanh(s), s = (y - 1)/(y + 1).
  constexpr std::uint64_t kSqrt2 = 0xb504f333f9de6484u;
  int e2 = p.e;
  u128 num = 0;  // |y - 1| and y + 1 in units of 2^-64
  u128 den = 0;
  bool below = false;
  if (p.m > kSqrt2) {
    ++e2;
    below = true;
    num = (u128{1} << 64) - p.m;
    den = (u128{1} << 64) + p.m;
  } else {
    num = u128{p.m - SoftExtended::kIntegerBit} << 1;
    den = (u128{p.m} << 1) + (u128{1} << 64);
  }
  bool negative = false;
  u128 v = 0;  // the result's magnitude
  long unitExp = 0;  // v * 2^unitExp
  if (num == 0) {
    if (e2 == 0) return SoftExtended();
    negative = e2 < 0;
    v = MultipleOfLn2(static_cast<std::uint64_t>(e2 < 0 ? -e2 : e2));
    unitExp = -110;
  } else {
    // s = S * 2^(-127 - j), S in [2^127, 2^128): long division of num by den.
    int j = 0;
    while ((num << j) < den) ++j;
    u128 r = num << j;
    u128 S = 0;
    for (int b = 127; b >= 0; --b) {
      if (r >= den) {
        r -= den;
        S |= u128{1} << b;
      }
      r <<= 1;
    }
    // Now num * 2^j / den lies in [1, 2): s = (S / 2^127) * 2^-j.
    // t = s^2 in units of 2^-128 (s < 0.18, so t < 2^-4).
    const u128 t = MulHigh(S, S) >> (2 * j - 2);  // j >= 3
    // sum = 1 + t/3 + t^2/5 + ... in units of 2^-127.
    u128 sum = u128{1} << 127;
    u128 power = t;
    for (std::uint64_t k = 1; power != 0; ++k) {
      sum += (power / (2 * k + 1)) >> 1;
      power = MulHigh(power, t);
    }
    // ln y = 2 s sum = (S * sum / 2^254) * 2^(1 - j); H = S * sum / 2^128 in [2^126, 2^128).
    const u128 H = MulHigh(S, sum);  // ln y = H * 2^(-125 - j)
    const bool lnNegative = below;
    if (e2 == 0) {
      negative = lnNegative;
      v = H;
      unitExp = -125 - j;
    } else {
      const u128 whole = MultipleOfLn2(static_cast<std::uint64_t>(e2 < 0 ? -e2 : e2));
      const int drop = 15 + j;
      const u128 part = drop >= 128 ? 0 : (H >> drop);
      const bool wholeNegative = e2 < 0;
      if (wholeNegative == lnNegative) {
        v = whole + part;
      } else {
        v = whole - part;  // |e2 ln 2| >= 0.69 > |ln y|
      }
      negative = wholeNegative;
      unitExp = -110;
    }
  }
  // The x87 works out ln x as log2 x times its own ln 2 rounded to 64 bits (fyl2x), which is
  // what the C library's logl does: the same factor here, ln2_64 / ln 2, to 128 bits.
  constexpr u128 kRatio = (u128{0x8000000000000000u} << 64) | 0x27085236bdd22dfbu;
  int lz = CountLeadingZeros128(v);
  v <<= lz;
  unitExp -= lz;
  v = MulShift(v >> 1, kRatio, 127);
  unitExp += 1;
  lz = CountLeadingZeros128(v);
  v <<= lz;
  return RoundLeading(negative, 127 + unitExp - lz, v);
}

SoftExtended SoftExp(SoftExtended x) {
  if (x.IsNaN()) return soft::Quiet(x);
  if (x.IsInf()) return x.SignBit() ? SoftExtended() : x;
  if (x.IsZero()) return SoftExtended(1);
  if (x > SoftExtended(11360)) return SoftExtended::Infinity(false);
  if (x < SoftExtended(-11400)) return SoftExtended();
  const soft::Parts p = soft::Unpack(x);
  // |x| in units of 2^-110 (|x| < 2^14, so it fits); below 2^-110 exp(x) rounds to 1 either way.
  const int up = p.e + 47;
  u128 X = 0;
  if (up >= 0) {
    X = u128{p.m} << up;
  } else if (up > -64) {
    X = p.m >> -up;
  }
  // x = k ln 2 + r with |r| <= ln 2 / 2 (a little more from the estimate of k).
  const double estimate = x.ToDouble() * 1.4426950408889634;
  const auto k = static_cast<std::int64_t>(estimate < 0 ? estimate - 0.5 : estimate + 0.5);
  const u128 kl = MultipleOfLn2(static_cast<std::uint64_t>(k < 0 ? -k : k));
  // r = x - k ln 2, signed.
  bool rNegative = false;
  u128 r = 0;
  const bool xNeg = p.negative;
  const bool kNeg = k < 0;
  if (k == 0) {
    r = X;
    rNegative = xNeg;
  } else if (xNeg == kNeg) {
    rNegative = X < kl ? !xNeg : xNeg;
    r = X < kl ? kl - X : X - kl;
  } else {
    r = X + kl;  // cannot happen with k rounded from x, kept for completeness
    rNegative = xNeg;
  }
  // exp(r) by its series in units of 2^-124.
  const u128 R = r << 14;
  const u128 one = u128{1} << 124;
  u128 sum = one;
  u128 term = one;
  for (std::uint64_t n = 1; term != 0; ++n) {
    term = MulShift(term, R, 124) / n;
    if (rNegative && (n & 1)) {
      sum -= term;
    } else {
      sum += term;
    }
  }
  const int lz = CountLeadingZeros128(sum);
  const u128 v = sum << lz;
  return RoundLeading(false, 3 - lz + k, v);
}

std::ostream& operator<<(std::ostream& out, SoftExtended x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g [%04x:%016llx]", x.ToDouble(), x.SignExponent(),
                static_cast<unsigned long long>(x.Significand()));
  return out << text;
}

}  // namespace real6
