// The software extended type against the x87 itself: every operation on random operands drawn
// across magnitudes and the boundary classes (ties, subnormals, huge values, infinities, NaNs,
// signed zeros), then on the operand classes aimed at its rounding's edges (extended_edges.cpp),
// compared bit for bit. `extended_compare N [seed]` runs N operands per operation (N/10 for the
// decimal conversion and ln, which cost more, and for each edge class), prints each operation's
// count and differences, and fails on any difference; `extended_compare N seed text` runs N
// of the decimal conversion and ln alone.
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "real6/real6.h"
#include "tests/real6/extended_compare.h"

namespace {

using namespace extended_compare;

double AnyDouble(Operands& o) {
  switch (o.Below(8)) {
    case 0: {
      std::uint64_t b = o.Bits() & ~(std::uint64_t{0x7ff} << 52);  // subnormal or zero
      b >>= o.Below(53);
      return std::bit_cast<double>(b);
    }
    case 1: return std::bit_cast<double>(o.Bits() | (std::uint64_t{0x7ff} << 52));  // NaN/inf-ish
    case 2: return std::bit_cast<double>((o.Bits() & (std::uint64_t{1} << 63)) | (std::uint64_t{0x7ff} << 52));
    default: return std::bit_cast<double>(o.Bits());
  }
}

// Values where an integral rounding has work to do: exponents around the binary point.
Soft NearIntegers(Operands& o) {
  if (o.Below(4) == 0) return o.Any();
  const auto sign = static_cast<std::uint16_t>(o.Below(2) != 0 ? 0x8000 : 0);
  return Soft::FromBits(o.Significand(), static_cast<std::uint16_t>(sign | (16383 - 3 + o.Below(70))));
}

void Conversions(std::uint64_t n, Operands& ops) {
  Tally fromDouble{"from double"}, toDouble{"to double"}, fromInt{"from int64"}, toInt{"to int64"},
      store{"store real6"}, compare{"compare"};
  for (std::uint64_t i = 0; i < n; ++i) {
    const double d = AnyDouble(ops);
    ++fromDouble.count;
    if (!Same(Soft(d), static_cast<Hard>(d))) ++fromDouble.differing;

    const Soft a = ops.Any();
    const double sd = a.ToDouble();
    const double hd = static_cast<double>(ToHard(a));
    ++toDouble.count;
    if (std::bit_cast<std::uint64_t>(sd) != std::bit_cast<std::uint64_t>(hd)) {
      if (++toDouble.differing <= 5) std::printf("to double %s: %a %a\n", Show(a).c_str(), sd, hd);
    }

    const auto v = static_cast<std::int64_t>(ops.Bits() >> ops.Below(64));
    const std::int64_t iv = ops.Below(2) != 0 ? v : -v;
    ++fromInt.count;
    if (!Same(Soft(iv), static_cast<Hard>(iv))) ++fromInt.differing;

    const Soft r = NearIntegers(ops);
    const Hard rh = ToHard(r);
    if (r.IsFinite() && rh > static_cast<Hard>(-0x1p63) && rh < static_cast<Hard>(0x1p63)) {  // beyond, the conversion is undefined
      ++toInt.count;
      if (r.ToInt64() != static_cast<std::int64_t>(rh)) ++toInt.differing;
    }

    const Soft s = ops.Below(2) != 0 ? NearIntegers(ops) : ops.Any(16383 + ops.Below(256) - 128);
    const double ss = real6::StoreReal6(s);
    // The hardware rule, as the x87 build applies it (StoreReal6 on the hardware type).
    const double hs = [&] {
      const Hard x = ToHard(s);
      const double dd = static_cast<double>(x);
      std::uint64_t b = std::bit_cast<std::uint64_t>(dd);
      using namespace real6::bits;
      std::uint64_t up = kHalf;
      if ((b & kCut) == kHalf) up = std::fabs(x) < std::fabs(static_cast<Hard>(dd)) ? 0 : kHalf;
      b = (b + up) & ~kCut;
      const std::uint64_t magnitude = b & ~kSign;
      if (magnitude - kLowest >= kSpan) {
        if (std::isnan(dd)) return dd;
        if (magnitude < kLowest) return 0.0;
        return std::signbit(dd) ? -HUGE_VAL : HUGE_VAL;
      }
      return std::bit_cast<double>(b);
    }();
    ++store.count;
    if (std::bit_cast<std::uint64_t>(ss) != std::bit_cast<std::uint64_t>(hs)) {
      if (++store.differing <= 5) std::printf("store %s: %a %a\n", Show(s).c_str(), ss, hs);
    }

    const Soft b = ops.Below(2) != 0 ? ops.Any(a.SignExponent() & 0x7fff) : (ops.Below(2) != 0 ? a : -a);
    const Hard ah = ToHard(a), bh = ToHard(b);
    const int sc = (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a > b) << 4 | (a >= b) << 5;
    const int hc = (ah < bh) | (ah <= bh) << 1 | (ah == bh) << 2 | (ah != bh) << 3 | (ah > bh) << 4 |
                   (ah >= bh) << 5;
    ++compare.count;
    if (sc != hc) ++compare.differing;
  }
  for (const Tally* t : {&fromDouble, &toDouble, &fromInt, &toInt, &store, &compare}) Report(*t);
}

// Decimal texts as the number parser hands them over: digits and a power of ten.
void Decimals(std::uint64_t n, Operands& ops) {
  Tally t{"from decimal"};
  for (std::uint64_t i = 0; i < n; ++i) {
    std::string digits = ops.Below(2) != 0 ? "-" : "";
    const int count = 1 + (ops.Below(4) == 0 ? ops.Below(60) : ops.Below(21));
    for (int k = 0; k < count; ++k) digits.push_back(static_cast<char>('0' + ops.Below(10)));
    long exponent = 0;
    switch (ops.Below(4)) {
      case 0: exponent = ops.Below(9997) - 4998; break;   // the whole accepted range
      case 1: exponent = ops.Below(80) - 40 - count; break;  // what data files hold
      case 2: exponent = (ops.Below(2) != 0 ? 4932 : -4951) - count + ops.Below(6) - 3; break;  // the edges
      default: exponent = ops.Below(60) - 30; break;
    }
    // Halfway cases: the exact decimal of a midpoint between two extended values.
    if (ops.Below(8) == 0) {
      const std::uint64_t m = ops.Significand() | 1;  // odd, so m / 2 ends in ...5 decimally
      digits = std::to_string(m) + "5";
      exponent = -1;
    }
    const Soft s = real6::SoftFromDecimal(digits, exponent);
    const std::string text = digits + "e" + std::to_string(exponent);
    const Hard h = std::strtold(text.c_str(), nullptr);
    ++t.count;
    if (!Same(s, h)) {
      if (++t.differing <= 5) std::printf("decimal %s: soft %s x87 %s\n", text.c_str(), Show(s).c_str(),
                                          Show(ToSoft(h)).c_str());
    }
  }
  Report(t);
}

// ln and exp as the programs use them: the decade of a stored value (ln |x| / ln 10, stored, then
// the floor) and the power of ten of a decade (exp(k ln 10), stored). Raw results may differ in
// their last bit where the x87's own logarithm is not correctly rounded; the stored ones may not.
double DecadeSoft(double x) {
  const Soft q = real6::SoftLn(Soft(std::fabs(x))) / real6::SoftLn(Soft(10.0));
  const double stored = real6::StoreReal6(q);
  return std::floor(stored);
}
double DecadeHard(double x) {
  const Hard q = logl(std::fabs(static_cast<Hard>(x))) / logl(Hard{10});
  return std::floor(real6::StoreReal6(ToSoft(q)));
}

double Real6Near(double x, std::int64_t steps) {
  // The stored value `steps` 40-bit places from x's own stored value.
  const double r = real6::StoreReal6(Soft(x));
  const std::uint64_t b = std::bit_cast<std::uint64_t>(r);
  return std::bit_cast<double>(b + static_cast<std::uint64_t>(steps) * (std::uint64_t{1} << 13));
}

void LogExp(std::uint64_t n, Operands& ops) {
  std::uint64_t expLastBit = 0;
  Tally ln10{"ln 10"}, exps{"exp k ln 10"}, lnRaw{"ln raw"}, decade{"decade"}, decadeNear{"decade near"};
  ++ln10.count;
  if (!Same(real6::SoftLn(Soft(10.0)), logl(Hard{10}))) ++ln10.differing;
  for (int k = -4932; k <= 4932; ++k) {
    const Soft s = real6::SoftExp(Soft(k) * real6::SoftLn(Soft(10.0)));
    const Hard h = expl(static_cast<Hard>(k) * logl(Hard{10}));
    ++exps.count;
    if (!Same(s, h)) ++expLastBit;
    const bool stored = real6::StoreReal6(s) == real6::StoreReal6(ToSoft(h)) ||
                        (std::isnan(real6::StoreReal6(s)) && std::isnan(real6::StoreReal6(ToSoft(h))));
    if (!stored) {
      if (++exps.differing <= 5) std::printf("exp %d ln 10: soft %s x87 %s\n", k, Show(s).c_str(),
                                             Show(ToSoft(h)).c_str());
    }
  }
  std::uint64_t lastBit = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    // A stored value: 40 significant bits, exponent within 2^-128 .. 2^127.
    const int e = 1023 - 128 + ops.Below(255);
    const std::uint64_t frac = (ops.Bits() >> 12) & ~real6::bits::kCut;
    const double x = std::bit_cast<double>((static_cast<std::uint64_t>(e) << 52) | frac);
    const Soft s = real6::SoftLn(Soft(x));
    const Hard h = logl(static_cast<Hard>(x));
    ++lnRaw.count;
    if (!Same(s, h)) ++lastBit;
    ++decade.count;
    if (DecadeSoft(x) != DecadeHard(x)) {
      if (++decade.differing <= 5) std::printf("decade %a\n", x);
    }
  }
  // Around every power of ten a Real6 can hold, and around the values whose quotient lies half a
  // stored place below the decade, where the store decides the floor.
  for (int k = -38; k <= 38; ++k) {
    const double p = std::pow(10.0, k);
    const double kk = std::fabs(static_cast<double>(k));
    double half = 0;
    if (k != 0) half = std::ldexp(1.0, std::ilogb(k > 0 ? std::nextafter(kk, 0.0) : kk) - 40);
    for (const double centre : {p, std::pow(10.0, k - half)}) {
      for (std::int64_t j = -3000; j <= 3000; ++j) {
        const double x = Real6Near(centre, j);
        if (!(x >= 0x1p-128 && x < 0x1p127)) continue;
        ++decadeNear.count;
        if (DecadeSoft(x) != DecadeHard(x)) {
          if (++decadeNear.differing <= 5) std::printf("decade near %a\n", x);
        }
      }
    }
  }
  lnRaw.differing = 0;
  for (const Tally* t : {&ln10, &exps, &decade, &decadeNear}) Report(*t);
  std::printf("%-14s %12" PRIu64 " operands  %" PRIu64 " with the last bit unlike the x87's (not stored)\n",
              lnRaw.name.c_str(), lnRaw.count, lastBit);
  std::printf("%-14s %12" PRIu64 " operands  %" PRIu64 " with the last bit unlike the x87's (not stored)\n",
              "exp raw", exps.count, expLastBit);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  Operands ops(seed);
  if (argc > 3 && std::string(argv[3]) == "text") {  // the decimal conversion, ln and exp alone
    Decimals(n, ops);
    LogExp(n, ops);
    return exitCode;
  }
  Binary("add", n, ops, [](Soft a, Soft b) { return a + b; }, [](Hard a, Hard b) { return a + b; });
  Binary("sub", n, ops, [](Soft a, Soft b) { return a - b; }, [](Hard a, Hard b) { return a - b; });
  Binary("mul", n, ops, [](Soft a, Soft b) { return a * b; }, [](Hard a, Hard b) { return a * b; });
  Binary("div", n, ops, [](Soft a, Soft b) { return a / b; }, [](Hard a, Hard b) { return a / b; });
  Unary("sqrt", n, ops, [](Soft a) { return real6::soft::Sqrt(a); }, [](Hard a) { return sqrtl(a); });
  Unary("rint", n, ops, [](Soft a) { return real6::soft::RoundIntegral(a, 0); }, [](Hard a) { return rintl(a); },
        NearIntegers);
  Unary("trunc", n, ops, [](Soft a) { return real6::soft::RoundIntegral(a, 1); }, [](Hard a) { return truncl(a); },
        NearIntegers);
  Unary("floor", n, ops, [](Soft a) { return real6::soft::RoundIntegral(a, 2); }, [](Hard a) { return floorl(a); },
        NearIntegers);
  Unary("ceil", n, ops, [](Soft a) { return real6::soft::RoundIntegral(a, 3); }, [](Hard a) { return ceill(a); },
        NearIntegers);
  Unary("negate", n, ops, [](Soft a) { return -a; }, [](Hard a) { return -a; });
  Conversions(n, ops);
  Decimals(n / 10 + 1, ops);
  LogExp(n / 10 + 1, ops);
  Edges(n / 10 + 1, ops);
  return exitCode;
}
