// The extended arithmetic that every computation of the programs is done in: 64-bit significand,
// 15-bit exponent, rounding to nearest even. Every code names it as real6::Extended and uses the
// functions here on it, so that the build can choose the implementation: the x87's long double
// where the processor has it, or the same values in integer arithmetic (VOMBER_SOFT_EXTENDED).
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "real6/soft_extended.h"

#if !defined(VOMBER_SOFT_EXTENDED)
#define VOMBER_SOFT_EXTENDED 0
#endif

namespace real6 {

#if VOMBER_SOFT_EXTENDED

using Extended = SoftExtended;
inline constexpr bool kSoftExtended = true;

inline Extended Sqrt(Extended x) { return soft::Sqrt(x); }
constexpr Extended Abs(Extended x) {
  return SoftExtended::FromBits(x.Significand(), static_cast<std::uint16_t>(x.SignExponent() & 0x7fff));
}
// Nearest, an exact half to the even neighbour (the x87's default rounding).
constexpr Extended Rint(Extended x) { return soft::RoundIntegral(x, 0); }
constexpr Extended TruncTowardZero(Extended x) { return soft::RoundIntegral(x, 1); }
constexpr Extended Floor(Extended x) { return soft::RoundIntegral(x, 2); }
constexpr Extended Ceil(Extended x) { return soft::RoundIntegral(x, 3); }
inline Extended Ln(Extended x) { return SoftLn(x); }
inline Extended Exp(Extended x) { return SoftExp(x); }
// Only for the example generator's starting angles (a few radians): the Taylor series in the
// extended arithmetic, within a few units of the 64th bit, close enough for the stored values.
inline Extended SinCos(Extended x, bool cosine) {
  const Extended x2 = x * x;
  Extended term = cosine ? Extended(1) : x;
  Extended sum = term;
  for (int k = 1; k < 40; ++k) {
    const int a = cosine ? 2 * k - 1 : 2 * k;
    term = -term * x2 / Extended(a * (a + 1));
    sum += term;
  }
  return sum;
}
inline Extended Sin(Extended x) { return SinCos(x, false); }
inline Extended Cos(Extended x) { return SinCos(x, true); }
constexpr bool IsNaN(Extended x) { return x.IsNaN(); }
constexpr bool IsInf(Extended x) { return x.IsInf(); }
constexpr bool IsFinite(Extended x) { return x.IsFinite(); }
constexpr bool SignBit(Extended x) { return x.SignBit(); }
constexpr Extended Infinity() { return SoftExtended::Infinity(); }
constexpr Extended QuietNaN() { return SoftExtended::FromBits(SoftExtended::kIntegerBit | SoftExtended::kQuietBit, 0x7fff); }
inline Extended FromDecimal(std::string_view signedDigits, long exponent) {
  return SoftFromDecimal(signedDigits, exponent);
}
// x * 2^n, for tests that build values by their bits.
inline Extended Ldexp(Extended x, int n) {
  if (n < 0) {
    for (; n < 0; n += 60) x = x / Extended(std::uint64_t{1} << (-n < 60 ? -n : 60));
    return x;
  }
  for (; n > 0; n -= 60) x = x * Extended(std::uint64_t{1} << (n < 60 ? n : 60));
  return x;
}
// |x| = m * 2^e with m in [0.5, 1), m of x's sign; x itself for 0, infinities and NaN.
inline Extended Frexp(Extended x, int* e) {
  *e = 0;
  if (!x.IsFinite() || x.IsZero()) return x;
  const soft::Parts p = soft::Unpack(x);
  *e = p.e + 1;
  return soft::Make(p.negative, SoftExtended::kBias - 1, p.m);
}
// The significand and the sign-and-exponent word, as the x87 lays them out in memory.
inline void Bits(const Extended& x, std::uint64_t& significand, std::uint16_t& signExponent) {
  significand = x.Significand();
  signExponent = x.SignExponent();
}

// The value of a literal: on the x87 the literal itself; elsewhere long double may be wider, and
// its value is rounded once to 64 bits (tests compare every literal in use with the decimal).
constexpr Extended FromLiteral(long double v) {
  if (v == 0) return Extended();
  const bool negative = v < 0;
  long double a = negative ? -v : v;
  int e = 0;
  while (a >= 2) {
    a /= 2;
    ++e;
  }
  while (a < 1) {
    a *= 2;
    --e;
  }
  const long double scaled = a * 9223372036854775808.0L;  // 2^63
  auto m = static_cast<std::uint64_t>(scaled);
  const long double fraction = scaled - static_cast<long double>(m);
  if (fraction > 0.5L || (fraction == 0.5L && (m & 1))) {
    if (++m == 0) {
      m = SoftExtended::kIntegerBit;
      ++e;
    }
  }
  return soft::Make(negative, e + SoftExtended::kBias, m);
}

#else

using Extended = long double;
inline constexpr bool kSoftExtended = false;
static_assert(std::numeric_limits<long double>::digits == 64,
              "without the x87 80-bit long double, build with VOMBER_SOFT_EXTENDED");

inline Extended Sqrt(Extended x) { return __builtin_sqrtl(x); }
constexpr Extended Abs(Extended x) { return __builtin_fabsl(x); }
// Nearest, an exact half to the even neighbour: the FPU's default rounding, which the programs
// never change (rintl is an order of magnitude cheaper than nearbyintl).
inline Extended Rint(Extended x) { return __builtin_rintl(x); }
inline Extended TruncTowardZero(Extended x) { return __builtin_truncl(x); }
inline Extended Floor(Extended x) { return __builtin_floorl(x); }
inline Extended Ceil(Extended x) { return __builtin_ceill(x); }
inline Extended Ln(Extended x) { return __builtin_logl(x); }
inline Extended Exp(Extended x) { return __builtin_expl(x); }
// Only for the example generator's starting angles.
inline Extended Sin(Extended x) { return __builtin_sinl(x); }
inline Extended Cos(Extended x) { return __builtin_cosl(x); }
constexpr bool IsNaN(Extended x) { return __builtin_isnan(x); }
constexpr bool IsInf(Extended x) { return __builtin_isinf(x); }
constexpr bool IsFinite(Extended x) { return __builtin_isfinite(x); }
inline bool SignBit(Extended x) { return __builtin_signbit(x); }
constexpr Extended Infinity() { return std::numeric_limits<long double>::infinity(); }
constexpr Extended QuietNaN() { return std::numeric_limits<long double>::quiet_NaN(); }
Extended FromDecimal(std::string_view signedDigits, long exponent);
inline Extended Ldexp(Extended x, int n) { return __builtin_ldexpl(x, n); }
inline Extended Frexp(Extended x, int* e) { return __builtin_frexpl(x, e); }
inline void Bits(const Extended& x, std::uint64_t& significand, std::uint16_t& signExponent) {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &x, sizeof raw);
  std::memcpy(&significand, raw, 8);
  std::memcpy(&signExponent, raw + 8, 2);
}
constexpr Extended FromLiteral(long double v) { return v; }

#endif

#if defined(__x86_64__) || defined(__i386__)
// The hardware type, for the tests that compare the software one with it.
using HardwareExtended = long double;
#endif

// sqrt(a^2 + b^2) as written, for tests that measure distances.
inline Extended Hypot(Extended a, Extended b) { return Sqrt(a * a + b * b); }

}  // namespace real6

// An extended literal: 0.01_ext is the extended value nearest to 0.01 (as 0.01L on the x87).
// Clang 14 leaves some immediate calls unevaluated (and so undefined at link time): constexpr there.
#if defined(__clang__) && __clang_major__ < 15
constexpr real6::Extended operator""_ext(long double v) { return real6::FromLiteral(v); }
#else
consteval real6::Extended operator""_ext(long double v) { return real6::FromLiteral(v); }
#endif
