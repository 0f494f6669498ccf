// What the comparison of the software extended type with the x87 shares between its files: the
// two types' bytes, the random operands, and the loops that run one operation on many of them and
// count the results whose bits differ.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "real6/extended.h"

namespace extended_compare {

using Hard = real6::HardwareExtended;
using Soft = real6::SoftExtended;
using Pair = std::pair<Soft, Soft>;

inline Hard ToHard(Soft s) {
  Hard h = 0;
  unsigned char raw[sizeof(Hard)] = {};
  const std::uint64_t m = s.Significand();
  const std::uint16_t se = s.SignExponent();
  std::memcpy(raw, &m, 8);
  std::memcpy(raw + 8, &se, 2);
  std::memcpy(&h, raw, sizeof h);
  return h;
}

inline Soft ToSoft(Hard h) {
  std::uint64_t m = 0;
  std::uint16_t se = 0;
  unsigned char raw[sizeof(Hard)];
  std::memcpy(raw, &h, sizeof raw);
  std::memcpy(&m, raw, 8);
  std::memcpy(&se, raw + 8, 2);
  return Soft::FromBits(m, se);
}

inline bool Same(Soft s, Hard h) {
  const Soft t = ToSoft(h);
  return t.Significand() == s.Significand() && t.SignExponent() == s.SignExponent();
}

inline std::string Show(Soft s) {
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64 " (%.21Lg)", s.SignExponent(), s.Significand(),
                ToHard(s));
  return text;
}

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : gen_(seed) {}

  std::uint64_t Bits() { return gen_(); }
  int Below(int n) { return static_cast<int>(gen_() % static_cast<std::uint64_t>(n)); }
  bool Coin() { return (gen_() & 1) != 0; }

  // A significand: random, or with its low bits all zero or all one (ties and carries).
  std::uint64_t Significand() {
    std::uint64_t m = gen_() | Soft::kIntegerBit;
    switch (Below(6)) {
      case 0: m &= ~((std::uint64_t{1} << Below(64)) - 1); break;
      case 1: m |= (std::uint64_t{1} << Below(64)) - 1; break;
      case 2: m = Soft::kIntegerBit | (std::uint64_t{1} << Below(63)); break;
      default: break;
    }
    return m | Soft::kIntegerBit;
  }

  // A canonical encoding of any class; `near` biases the exponent to lie close to it.
  Soft Any(int near = -1) {
    const bool negative = (gen_() & 1) != 0;
    const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
    const int kind = Below(100);
    if (kind < 2) return Soft::FromBits(0, sign);                           // zero
    if (kind < 4) return Soft::FromBits(Soft::kIntegerBit, sign | 0x7fff);  // infinity
    if (kind < 6) {                                                         // NaN, quiet or not
      std::uint64_t m = Soft::kIntegerBit | (gen_() >> 2);
      if (Below(2) != 0) m |= Soft::kQuietBit;
      if ((m << 1) == 0) m |= 1;
      return Soft::FromBits(m, sign | 0x7fff);
    }
    if (kind < 12) {  // subnormal
      std::uint64_t m = Significand() >> (1 + Below(63));
      if (m == 0) m = 1;
      return Soft::FromBits(m, sign);
    }
    int e = 0;
    if (near >= 0 && kind < 70) {
      e = near + Below(140) - 70;
    } else if (kind < 80) {
      e = 16383 + Below(200) - 100;  // ordinary magnitudes
    } else if (kind < 88) {
      e = 1 + Below(130);  // just above the subnormals
    } else if (kind < 94) {
      e = 0x7ffe - Below(130);  // huge
    } else {
      e = 1 + Below(0x7ffe);
    }
    if (e < 1) e = 1;
    if (e > 0x7ffe) e = 0x7ffe;
    return Soft::FromBits(Significand(), static_cast<std::uint16_t>(sign | e));
  }

 private:
  std::mt19937_64 gen_;
};

struct Tally {
  std::string name;
  std::uint64_t count = 0;
  std::uint64_t differing = 0;
};

inline int exitCode = 0;

inline void Report(const Tally& t) {
  std::printf("%-22s %12" PRIu64 " operands  %" PRIu64 " differing\n", t.name.c_str(), t.count, t.differing);
  if (t.differing != 0) exitCode = 1;
}

// Any two operands, the second often of the first one's magnitude.
inline Pair AnyPair(Operands& o) {
  const Soft a = o.Any();
  const Soft b = o.Below(2) != 0 ? o.Any(a.SignExponent() & 0x7fff) : o.Any();
  return {a, b};
}

template <typename SoftOp, typename HardOp, typename Draw = Pair (*)(Operands&)>
void Binary(const std::string& name, std::uint64_t n, Operands& ops, SoftOp soft, HardOp hard,
            Draw draw = AnyPair) {
  Tally t{name};
  for (std::uint64_t i = 0; i < n; ++i) {
    const auto [a, b] = draw(ops);
    const Soft s = soft(a, b);
    const Hard h = hard(ToHard(a), ToHard(b));
    ++t.count;
    if (!Same(s, h)) {
      if (++t.differing <= 5)
        std::printf("%s %s %s: soft %s x87 %s\n", name.c_str(), Show(a).c_str(), Show(b).c_str(),
                    Show(s).c_str(), Show(ToSoft(h)).c_str());
    }
  }
  Report(t);
}

inline Soft AnyOne(Operands& o) { return o.Any(); }

template <typename SoftOp, typename HardOp, typename Draw = Soft (*)(Operands&)>
void Unary(const std::string& name, std::uint64_t n, Operands& ops, SoftOp soft, HardOp hard,
           Draw draw = AnyOne) {
  Tally t{name};
  for (std::uint64_t i = 0; i < n; ++i) {
    const Soft a = draw(ops);
    const Soft s = soft(a);
    const Hard h = hard(ToHard(a));
    ++t.count;
    if (!Same(s, h)) {
      if (++t.differing <= 5)
        std::printf("%s %s: soft %s x87 %s\n", name.c_str(), Show(a).c_str(), Show(s).c_str(),
                    Show(ToSoft(h)).c_str());
    }
  }
  Report(t);
}

// The operand classes aimed at the edges of the software type's rounding (extended_edges.cpp),
// each operation on n operands of each class.
void Edges(std::uint64_t n, Operands& ops);

}  // namespace extended_compare
