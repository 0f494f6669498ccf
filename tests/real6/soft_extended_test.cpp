// The software extended type at the edges of its rounding, case by case with the x87's results
// as expected bits, so that the edges are checked where there is no x87 to compare with (ARM64,
// WebAssembly); on x86 each expected value is checked against the x87 too. The broad comparison
// with the x87 is the program extended_compare.
#include "real6/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "real6/extended.h"

namespace {

using real6::SoftExtended;

struct Bits {
  std::uint16_t se;
  std::uint64_t m;
};

SoftExtended Of(Bits b) { return SoftExtended::FromBits(b.m, b.se); }

::testing::AssertionResult SameBits(SoftExtended got, Bits want) {
  if (got.SignExponent() == want.se && got.Significand() == want.m) return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "%04x:%016llx, the x87 gives %04x:%016llx", got.SignExponent(),
                static_cast<unsigned long long>(got.Significand()), want.se, static_cast<unsigned long long>(want.m));
  return ::testing::AssertionFailure() << text;
}

#if defined(__x86_64__) || defined(__i386__)
using Hard = real6::HardwareExtended;
Hard ToHard(Bits b) {
  unsigned char raw[sizeof(Hard)] = {};
  std::memcpy(raw, &b.m, 8);
  std::memcpy(raw + 8, &b.se, 2);
  Hard h = 0;
  std::memcpy(&h, raw, sizeof h);
  return h;
}
SoftExtended FromHard(Hard h) {
  Bits b{};
  unsigned char raw[sizeof(Hard)];
  std::memcpy(raw, &h, sizeof raw);
  std::memcpy(&b.m, raw, 8);
  std::memcpy(&b.se, raw + 8, 2);
  return Of(b);
}
#endif

enum class Op { kAdd, kSub, kMul, kDiv, kSqrt };

struct Case {
  const char* name;
  Op op;
  Bits a, b;
  Bits want;  // the x87's result
};

constexpr std::uint64_t kOnes = ~std::uint64_t{0};
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

const Case kCases[] = {
    // 1 - (1 + 2^-63) 2^-65: without the sticky bit the difference lands on a tie and goes up to 1.
    {"far cancellation keeps its sticky bit", Op::kSub, {0x3fff, kTop}, {0x3fbe, kTop | 1}, {0x3ffe, kOnes}},
    {"far cancellation as a sum", Op::kAdd, {0xbfbe, kTop | 1}, {0x3fff, kTop}, {0x3ffe, kOnes}},
    // (1 - 2^-64) 2^-16382 is the tie between the largest subnormal and the least normal value.
    {"subnormal product rounds up into the normal range", Op::kMul, {0x3ffe, kOnes}, {0x0001, kTop}, {0x0001, kTop}},
    {"subnormal quotient rounds up into the normal range", Op::kDiv, {0x0001, kOnes}, {0x4000, kTop}, {0x0001, kTop}},
    {"half the least subnormal goes to zero", Op::kMul, {0x0000, 1}, {0x3ffe, kTop}, {0x0000, 0}},
    {"above half the least subnormal goes up to it", Op::kMul, {0x0000, 1}, {0x3ffe, kTop | 1}, {0x0000, 1}},
    // 2^-16446 (1 + 2^-63 - ...): only the bits shifted out below the subnormal say "above half".
    {"subnormal quotient keeps its sticky bit", Op::kDiv, {0x20bf, kTop | 2}, {0x60fd, kTop | 1}, {0x0000, 1}},
    // Ties at the 64th bit go to the even neighbour, down or up.
    {"sum tie down to even", Op::kAdd, {0x3fff, kTop}, {0x3fbf, kTop}, {0x3fff, kTop}},
    {"sum tie up to even", Op::kAdd, {0x3fff, kTop | 1}, {0x3fbf, kTop}, {0x3fff, kTop | 2}},
    {"product tie down to even", Op::kMul, {0x3fff, kTop | 2}, {0x3fff, 0xa000000000000000}, {0x3fff, 0xa000000000000002}},
    {"product tie up to even", Op::kMul, {0x3fff, kTop | 1}, {0x3fff, 0xc000000000000000}, {0x3fff, 0xc000000000000002}},
    // At the top a half unit decides between the largest value and infinity.
    {"sum tie up to infinity", Op::kAdd, {0x7ffe, kOnes}, {0x7fbe, kTop}, {0x7fff, kTop}},
    {"sum tie down to the largest value", Op::kAdd, {0x7ffe, kOnes - 1}, {0x7fbe, kTop}, {0x7ffe, kOnes - 1}},
    {"product rounds up to infinity", Op::kMul, {0x7ffe, kOnes}, {0x3fff, kTop | 1}, {0x7fff, kTop}},
    {"product is the largest value", Op::kMul, {0x7ffd, kOnes}, {0x4000, kTop}, {0x7ffe, kOnes}},
    // sqrt((2^64 - 1) 2^-62) = 2 - 2^-64 - 2^-130...: just below the midpoint, so down.
    {"square root just below a midpoint", Op::kSqrt, {0x4000, kOnes}, {}, {0x3fff, kOnes}},
};

SoftExtended Apply(Op op, SoftExtended a, SoftExtended b) {
  switch (op) {
    case Op::kAdd: return a + b;
    case Op::kSub: return a - b;
    case Op::kMul: return a * b;
    case Op::kDiv: return a / b;
    case Op::kSqrt: return real6::soft::Sqrt(a);
  }
  return {};
}

TEST(SoftExtendedEdges, RoundLikeTheX87) {
  for (const Case& c : kCases) {
    EXPECT_TRUE(SameBits(Apply(c.op, Of(c.a), Of(c.b)), c.want)) << c.name;
#if defined(__x86_64__) || defined(__i386__)
    const Hard a = ToHard(c.a), b = ToHard(c.b);
    Hard h = 0;
    switch (c.op) {
      case Op::kAdd: h = a + b; break;
      case Op::kSub: h = a - b; break;
      case Op::kMul: h = a * b; break;
      case Op::kDiv: h = a / b; break;
      case Op::kSqrt: h = __builtin_sqrtl(a); break;
    }
    EXPECT_TRUE(SameBits(FromHard(h), c.want)) << c.name << " (the table against this x87)";
#endif
  }
}

struct Narrowing {
  const char* name;
  Bits x;
  std::uint64_t toDouble;  // the x87's results
  std::uint32_t toFloat;
};

const Narrowing kNarrowings[] = {
    {"just below double's least normal value", {0x3c00, kOnes}, 0x0010000000000000, 0},
    // 2^-150 (1 + 2^-63): through double it would be the tie 2^-150 and go to zero.
    {"above half float's least subnormal, rounded once", {0x3f69, kTop | 1}, 0x3690000000000000, 0x00000001},
    {"just below float's least normal value", {0x3f80, kOnes}, 0x3810000000000000, 0x00800000},
    // 1 + 2^-24 + 2^-53: a tie for double (down to even), above half for float (up).
    {"double's tie to even, float above its half", {0x3fff, 0x8000008000000400}, 0x3ff0000010000000, 0x3f800001},
    {"float's tie to even", {0x3fff, 0x8000008000000000}, 0x3ff0000010000000, 0x3f800000},
    {"half a unit above double's largest value", {0x43fe, 0xfffffffffffffc00}, 0x7ff0000000000000, 0x7f800000},
};

TEST(SoftExtendedEdges, NarrowLikeTheX87) {
  for (const Narrowing& c : kNarrowings) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(Of(c.x))), c.toDouble) << c.name;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(Of(c.x))), c.toFloat) << c.name;
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(ToHard(c.x))), c.toDouble) << c.name << " (x87)";
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(ToHard(c.x))), c.toFloat) << c.name << " (x87)";
#endif
  }
}

}  // namespace
