// Operand classes aimed at the places where the software type's rounding has its edges, which
// random operands reach once in billions: cancellations whose result hangs on the sticky bit,
// exact ties at the 64th bit, results at the bottom of the normal range (rounding up into it or
// down to zero), results at the top (rounding up to infinity), square roots next to a midpoint,
// and the narrowing conversions at their own boundaries.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "tests/real6/extended_compare.h"

namespace extended_compare {

namespace {

using real6::soft::u128;
constexpr std::uint64_t kTop = Soft::kIntegerBit;
constexpr std::uint64_t kOnes = ~std::uint64_t{0};
constexpr int kBias = Soft::kBias;

// m * 2^(e - 63), m's top bit set, as the format holds it: a subnormal losing its low bits below
// the normal range (never zero), the largest exponent above it.
Soft Value(bool negative, int e, std::uint64_t m) {
  const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
  int biased = e + kBias;
  if (biased > 0x7ffe) biased = 0x7ffe;
  if (biased >= 1) return Soft::FromBits(m, static_cast<std::uint16_t>(sign | biased));
  const int shift = 1 - biased;
  const std::uint64_t sub = shift < 64 ? m >> shift : 0;
  return Soft::FromBits(sub != 0 ? sub : 1, sign);
}

// A significand at a rounding edge: next to all ones (a carry out of the top), next to a power of
// two, a one followed by zeros from some bit on (a tie wherever the rounding falls there), or any.
std::uint64_t EdgeSignificand(Operands& o) {
  switch (o.Below(4)) {
    case 0: return kOnes - static_cast<std::uint64_t>(o.Below(3));
    case 1: return kTop + static_cast<std::uint64_t>(o.Below(3));
    case 2: {
      const int k = 1 + o.Below(63);
      const std::uint64_t half = std::uint64_t{1} << (k - 1);
      const std::uint64_t m = ((o.Bits() | kTop) & ~((half << 1) - 1)) | half;
      return (m + static_cast<std::uint64_t>(o.Below(3)) - 1) | kTop;
    }
    default: return o.Significand();
  }
}

int OrdinaryExponent(Operands& o) { return o.Below(200) - 100; }

// An odd number of `length` bits.
std::uint64_t Odd(Operands& o, int length) {
  if (length == 1) return 1;
  return (o.Bits() >> (64 - length)) | 1 | (std::uint64_t{1} << (length - 1));
}

// Effective subtraction with the smaller operand 63 to 70 places down, most often 65, its bits
// below the guard: 2^63 - (2^63 + 1) / 4 lands exactly on a tie unless the sticky bit says the
// value lies below it. The second operand has the first one's sign negated (for the sum).
Pair StickyCancellation(Operands& o) {
  const bool negative = o.Coin();
  const int d = o.Coin() ? 65 : 63 + o.Below(8);
  const int e = o.Below(4) != 0 ? OrdinaryExponent(o) : d - kBias + 1 + o.Below(0x7ffe - d - 1);
  const std::uint64_t ma = o.Coin() ? kTop : EdgeSignificand(o);
  const std::uint64_t mb = o.Coin() ? kTop | 1 : (o.Coin() ? kTop | (o.Bits() >> o.Below(64)) : o.Significand());
  Pair p{Value(negative, e, ma), Value(!negative, e - d, mb)};
  if (o.Coin()) std::swap(p.first, p.second);
  return p;
}

// Operands d places apart whose sum's bits below the 64th are a half (or a half and one unit on
// either side), for either effective operation; carries out of the top move the tie by one.
Pair AdditionTie(Operands& o) {
  const int d = 1 + o.Below(64);
  const std::uint64_t mask = d == 64 ? kOnes : (std::uint64_t{1} << d) - 1;
  const std::uint64_t low = (std::uint64_t{1} << (d - 1)) + static_cast<std::uint64_t>(o.Below(3)) - 1;
  const std::uint64_t mb = ((o.Bits() | kTop) & ~mask) | (low & mask) | kTop;
  const int e = o.Below(8) != 0 ? OrdinaryExponent(o) : 0x7ffe - kBias - o.Below(4);
  return {Value(o.Coin(), e, EdgeSignificand(o)), Value(o.Coin(), e - d, mb)};
}

// Odd factors whose product has 65 bits (an exact tie, even or odd below it), or 64 or 66.
Pair ProductTie(Operands& o) {
  const int la = 1 + o.Below(64);
  int lb = 65 - la + o.Below(3) - 1;
  if (lb < 1) lb = 1;
  if (lb > 64) lb = 64;
  const std::uint64_t a = Odd(o, la) << (64 - la);
  const std::uint64_t b = Odd(o, lb) << (64 - lb);
  return {Value(o.Coin(), OrdinaryExponent(o), a), Value(o.Coin(), OrdinaryExponent(o), b)};
}

// A quotient that is exact: a dividend that is the product of the divisor and a short factor.
Pair ExactQuotient(Operands& o) {
  const int lb = 1 + o.Below(64);
  const int lc = 1 + o.Below(lb < 64 ? 64 - lb : 1);  // lb + lc <= 64: the product fits
  const std::uint64_t b = Odd(o, lb);
  const u128 product = u128{b} * Odd(o, lc);
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const int length =
      high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(product));
  const auto a = static_cast<std::uint64_t>(product << (64 - length));
  return {Value(o.Coin(), OrdinaryExponent(o), a), Value(o.Coin(), OrdinaryExponent(o), b << (64 - lb))};
}

// Operands whose product (quotient) has the exponent `target`, its significand at an edge.
Pair Towards(Operands& o, int target, bool quotient) {
  const int low = -kBias - 62;  // the least exponent a subnormal operand has with all its bits
  const int high = kBias;
  // e_b within [low, high] so that e_a = target - e_b (product) or target + e_b (quotient) is too.
  const int from = quotient ? low - target : target - high;
  const int to = quotient ? high - target : target - low;
  const int lo = from > low ? from : low;
  const int hi = to < high ? to : high;
  int eb = o.Below(4) != 0 ? OrdinaryExponent(o) : lo + o.Below(hi - lo + 1);
  if (eb < lo) eb = lo;
  if (eb > hi) eb = hi;
  const int ea = quotient ? target + eb : target - eb;
  return {Value(o.Coin(), ea, EdgeSignificand(o)), Value(o.Coin(), eb, EdgeSignificand(o))};
}

// The bottom of the normal range: just below it, where a result rounds up into it, or further
// down through the subnormals to half the least one.
int Underflow(Operands& o) { return -kBias - (o.Below(4) != 0 ? o.Below(2) : o.Below(68)); }
// The top of the range: the largest exponent and one on either side.
int Overflow(Operands& o) { return kBias - 1 + o.Below(3); }

Pair ProductUnderflow(Operands& o) { return Towards(o, Underflow(o), false); }
Pair QuotientUnderflow(Operands& o) { return Towards(o, Underflow(o), true); }
Pair ProductOverflow(Operands& o) { return Towards(o, Overflow(o), false); }
Pair QuotientOverflow(Operands& o) { return Towards(o, Overflow(o), true); }

// Sums next to the least normal value from either side (exact: the units there are the subnormal
// ones) and sums next to the largest finite value (a half unit rounds to infinity).
Pair SumAtTheEdges(Operands& o) {
  const auto sign = [&o] { return static_cast<std::uint16_t>(o.Coin() ? 0x8000 : 0); };
  if (o.Coin()) {
    const Soft a = o.Coin() ? Soft::FromBits(kTop + static_cast<std::uint64_t>(o.Below(4)), sign() | 1)
                            : Soft::FromBits((kOnes >> 1) - static_cast<std::uint64_t>(o.Below(4)), sign());
    const Soft b = o.Coin() ? Soft::FromBits(1 + static_cast<std::uint64_t>(o.Below(8)), sign())
                            : Soft::FromBits(o.Bits() >> (1 + o.Below(63)), sign());
    return {a, b};
  }
  const Soft a = Soft::FromBits(kOnes - static_cast<std::uint64_t>(o.Below(3)), sign() | 0x7ffe);
  return {a, Value(o.Coin(), kBias - 63 - o.Below(4), EdgeSignificand(o))};
}

// x = m * 2^s with m * 2^s = R^2 + R - c, c a small even number of either sign: sqrt(x) lies
// within about c / 2^64 of the midpoint R + 1/2 (R^2 + R = c has two roots modulo 2^s for even c,
// r and -1 - r). Where neither gives a 64-bit R and m, the root of 2^64 - 1 at either parity.
Soft SqrtNearTie(Operands& o) {
  const int s = o.Coin() ? 63 : 64;
  const u128 modulus = u128{1} << s;
  const std::int64_t c = 2 * (o.Below(5) - 2);
  const u128 target = (modulus + static_cast<u128>(c)) % modulus;  // c mod 2^s, c >= -4
  u128 r = o.Coin() ? 1 : 0;
  for (int bit = 1; bit < s; ++bit) {  // Hensel: f'(R) = 2R + 1 is odd
    if (((r * r + r - target) & ((u128{1} << (bit + 1)) - 1)) != 0) r += u128{1} << bit;
  }
  r &= modulus - 1;
  // The exponent's parity picks the shift: s = 64 for an odd unbiased exponent.
  const int half = o.Below(8) != 0 ? o.Below(200) - 100 : o.Below(16300) - 8150;
  const int e = 2 * half + (s == 64 ? 1 : 0);
  const u128 low = u128{1} << 63;
  const u128 high = u128{1} << 64;
  for (const u128 root : {r, modulus - 1 - r}) {
    const u128 big = s == 63 ? root + low : root;  // R in [2^63, 2^64)
    if (big < low || big >= high) continue;
    const u128 m = (big * big + big - static_cast<u128>(c)) >> s;
    if (m >= low && m < high) return Value(false, e, static_cast<std::uint64_t>(m));
  }
  return Value(false, e, kOnes);
}

// Values around a narrower type's edges: its least normal value, half its least subnormal one, its
// largest finite one, and ordinary ones, each with a significand at a tie or a carry.
Soft NarrowingEdge(Operands& o, int leastNormal, int leastSubnormal, int largest) {
  int e = OrdinaryExponent(o);
  switch (o.Below(6)) {
    case 0: e = leastNormal - o.Below(3); break;
    case 1: e = leastSubnormal - 2 + o.Below(4); break;
    case 2: e = largest + o.Below(2); break;
    case 3: e = leastNormal - o.Below(leastNormal - leastSubnormal + 3); break;
    case 4: break;
    default: return o.Any();
  }
  return Value(o.Coin(), e, EdgeSignificand(o));
}

template <typename Narrow, typename Bits>
void Narrowing(const char* name, std::uint64_t n, Operands& o, int leastNormal, int leastSubnormal,
               int largest, Narrow narrow, Bits bits) {
  Tally t{name};
  for (std::uint64_t i = 0; i < n; ++i) {
    const Soft a = NarrowingEdge(o, leastNormal, leastSubnormal, largest);
    ++t.count;
    if (bits(narrow(a)) != bits(narrow(ToHard(a)))) {
      if (++t.differing <= 5)
        std::printf("%s %s: %a %a\n", name, Show(a).c_str(), double(narrow(a)), double(narrow(ToHard(a))));
    }
  }
  Report(t);
}

// Integral roundings where the binary point lies beyond the significand's ends.
Soft IntegralEdge(Operands& o) {
  const int e = o.Coin() ? -70 + o.Below(71) : 60 + o.Below(5);
  return Value(o.Coin(), e, EdgeSignificand(o));
}

Soft Add(Soft a, Soft b) { return a + b; }
Soft Sub(Soft a, Soft b) { return a - b; }
Soft Mul(Soft a, Soft b) { return a * b; }
Soft Div(Soft a, Soft b) { return a / b; }
Hard HardAdd(Hard a, Hard b) { return a + b; }
Hard HardSub(Hard a, Hard b) { return a - b; }
Hard HardMul(Hard a, Hard b) { return a * b; }
Hard HardDiv(Hard a, Hard b) { return a / b; }

}  // namespace

void Edges(std::uint64_t n, Operands& ops) {
  struct Row {
    const char* name;
    Soft (*soft)(Soft, Soft);
    Hard (*hard)(Hard, Hard);
    Pair (*draw)(Operands&);
  };
  // The subtraction gets the sum's operands with the second one negated: the same magnitudes.
  const auto negated = [](Pair (*draw)(Operands&)) {
    return [draw](Operands& o) {
      const Pair p = draw(o);
      return Pair{p.first, -p.second};
    };
  };
  const Row rows[] = {
      {"add sticky", Add, HardAdd, StickyCancellation},
      {"add tie", Add, HardAdd, AdditionTie},
      {"add edges", Add, HardAdd, SumAtTheEdges},
      {"mul tie", Mul, HardMul, ProductTie},
      {"mul underflow", Mul, HardMul, ProductUnderflow},
      {"mul overflow", Mul, HardMul, ProductOverflow},
      {"div exact", Div, HardDiv, ExactQuotient},
      {"div underflow", Div, HardDiv, QuotientUnderflow},
      {"div overflow", Div, HardDiv, QuotientOverflow},
  };
  for (const Row& r : rows) {
    Binary(r.name, n, ops, r.soft, r.hard, r.draw);
    if (r.soft == Add) {
      const std::string sub = std::string("sub") + (r.name + 3);
      Binary(sub, n, ops, Sub, HardSub, negated(r.draw));
    }
  }
  Unary("sqrt near tie", n, ops, [](Soft a) { return real6::soft::Sqrt(a); }, [](Hard a) { return sqrtl(a); },
        SqrtNearTie);
  Unary("rint edges", n, ops, [](Soft a) { return real6::soft::RoundIntegral(a, 0); },
        [](Hard a) { return rintl(a); }, IntegralEdge);
  Unary("floor edges", n, ops, [](Soft a) { return real6::soft::RoundIntegral(a, 2); },
        [](Hard a) { return floorl(a); }, IntegralEdge);
  Unary("ceil edges", n, ops, [](Soft a) { return real6::soft::RoundIntegral(a, 3); },
        [](Hard a) { return ceill(a); }, IntegralEdge);
  Narrowing("to double edges", n, ops, -1022, -1074, 1023, [](auto x) { return static_cast<double>(x); },
            [](double d) { return std::bit_cast<std::uint64_t>(d); });
  Narrowing("to float edges", n, ops, -126, -149, 127, [](auto x) { return static_cast<float>(x); },
            [](float f) { return std::bit_cast<std::uint32_t>(f); });
}

}  // namespace extended_compare
