// The Real6 store beside a plain real6::Extended -> double conversion: in a stream of independent
// values, in a dependent chain, and in a force kernel that stores every intermediate as the
// dynamics do. The store that reads the extended value's bits is kept here for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "real6/real6.h"

namespace {

// Each timing template takes its conversion as a template argument, so the plain cast, the
// library's store and the bit-level store run through identical loops. The stream converts a
// prepared array, the chain makes each store wait for the one before it, and the force kernel
// mixes stores with roots and divisions. Fixed seeds give each variant the same raw numbers.
double PlainDouble(real6::Extended x) { return static_cast<double>(x); }
double Store(real6::Extended x) { return real6::StoreReal6(x); }

// The same rule worked out on the extended value's own bits.
double StoreFromBits(real6::Extended x) {
  std::uint64_t mant;
  std::uint16_t signExp;
  unsigned char raw[sizeof(real6::Extended)];
  // Bytes 0 to 7 are the significand with its leading 1 explicit, bytes 8 and 9 the sign and the
  // 15-bit exponent.
  std::memcpy(raw, &x, sizeof raw);
  std::memcpy(&mant, raw, 8);
  std::memcpy(&signExp, raw + 8, 2);
  const std::uint64_t sign = static_cast<std::uint64_t>(signExp >> 15) << 63;
  int exp = signExp & 0x7fff;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The shift drops the explicit leading bit: what remains is zero for an infinity and nonzero for
  // a NaN.
  if (exp == 0x7fff) return (mant << 1) != 0 ? std::numeric_limits<double>::quiet_NaN() : sign ? -kInf : kInf;
  // Zeros and denormals give +0, so a negative zero loses its sign.
  if (exp == 0) return 0.0;
  // Half a unit of the 40th significand bit, so ties round away from zero.
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 23;
  mant += kHalf;
  // A sum below the addend means the addition wrapped: 0xFFFFFFFFFF800000 becomes 0, which stands
  // for 1.0 at the next exponent.
  if (mant < kHalf) {
    mant = std::uint64_t{1} << 63;
    ++exp;
  }
  const int e = exp - 16383;
  // Tested after rounding, so that a value rounded up to 2^127 becomes an infinity.
  if (e < -128) return 0.0;
  if (e >= 127) return sign ? -kInf : kInf;
  // The left shift drops the leading 1, the right shift aligns the double's 52 fraction bits, and
  // the mask keeps the upper 39.
  const std::uint64_t fraction = ((mant << 1) >> 12) & ~((std::uint64_t{1} << 13) - 1);
  const std::uint64_t bits = sign | (static_cast<std::uint64_t>(e + 1023) << 52) | fraction;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Quotients and products of random values: full 64-bit significands, as arithmetic gives them.
std::vector<real6::Extended> Inputs() {
  std::mt19937_64 rng(1);
  std::vector<real6::Extended> v(4096);
  for (auto& x : v) {
    const real6::Extended a = real6::Ldexp(static_cast<real6::Extended>(rng() >> 11), static_cast<int>(rng() % 80) - 60);
    const real6::Extended b = real6::Ldexp(static_cast<real6::Extended>(rng() >> 11), static_cast<int>(rng() % 80) - 60);
    // Products can pass 2^127, so the stream may also reach the infinity branch.
    x = (rng() & 1) ? a / b : a * b + 1.0_ext;
  }
  return v;
}

template <double (*S)(real6::Extended)>
void BM_Stream(benchmark::State& state) {
  const auto in = Inputs();
  std::vector<double> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = S(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

template <double (*S)(real6::Extended)>
void BM_Chain(benchmark::State& state) {
  for (auto _ : state) {
    double x = 1.0;
    // x only creeps from 1 to about 1.0004, so the chain stays clear of the range limits.
    for (int i = 0; i < 4096; ++i) x = S(static_cast<real6::Extended>(x) * 1.0000001_ext + 1e-9_ext);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}

// Pairwise accelerations of 21 bodies with every intermediate stored.
template <double (*S)(real6::Extended)>
void BM_ForceKernel(benchmark::State& state) {
  constexpr int n = 21;
  std::mt19937_64 rng(3);
  double x[n], y[n], m[n], ax[n], ay[n];
  for (int i = 0; i < n; ++i) {
    x[i] = S(static_cast<real6::Extended>(rng() % 100000) / 1000.0_ext);
    y[i] = S(static_cast<real6::Extended>(rng() % 100000) / 1000.0_ext);
    m[i] = S(1.0_ext + static_cast<real6::Extended>(rng() % 100) / 100.0_ext);
  }
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      double sx = 0, sy = 0;
      for (int j = 0; j < n; ++j) {
        // A body's distance to itself is zero and would make r3 a zero divisor.
        if (j == i) continue;
        const double dx = S(static_cast<real6::Extended>(x[j]) - x[i]);
        const double dy = S(static_cast<real6::Extended>(y[j]) - y[i]);
        // Widening one operand keeps the whole expression extended, so only its result is rounded
        // by S.
        const double r2 = S(static_cast<real6::Extended>(dx) * dx + static_cast<real6::Extended>(dy) * dy);
        const double r3 = S(static_cast<real6::Extended>(r2) * real6::Sqrt(r2));
        sx = S(sx + static_cast<real6::Extended>(m[j]) * dx / r3);
        sy = S(sy + static_cast<real6::Extended>(m[j]) * dy / r3);
      }
      ax[i] = sx;
      ay[i] = sy;
    }
    benchmark::DoNotOptimize(ax);
    benchmark::DoNotOptimize(ay);
    benchmark::ClobberMemory();
  }
  // 21 * 20 = 420 ordered pairs an iteration.
  state.SetItemsProcessed(state.iterations() * n * (n - 1));
}

BENCHMARK(BM_Stream<PlainDouble>);
BENCHMARK(BM_Stream<Store>);
BENCHMARK(BM_Stream<StoreFromBits>);
BENCHMARK(BM_Chain<PlainDouble>);
BENCHMARK(BM_Chain<Store>);
BENCHMARK(BM_Chain<StoreFromBits>);
BENCHMARK(BM_ForceKernel<PlainDouble>);
BENCHMARK(BM_ForceKernel<Store>);
BENCHMARK(BM_ForceKernel<StoreFromBits>);

}  // namespace
