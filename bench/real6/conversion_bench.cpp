// FormatReal at the data files' width 23 and decimals -1 beside snprintf("%.17Le"), and ParseReal
// beside strtold, over the same random Real6 values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "real6/extended.h"

namespace {

// Four timing loops work on one fixed set of numbers: the generator is reseeded on every call, so
// both formatters get the same 1024 reals and both parsers get the same texts, which the formatter
// under test wrote. The inputs are built before the timed loop, and each iteration walks the whole
// set, so the item rate counts single conversions.
std::vector<real6::Real6> Values() {
  std::mt19937_64 rng(5);
  std::vector<real6::Real6> v(1024);
  for (auto& x : v) {
    // The shift leaves 40 random bits and the OR sets the highest, so the integer lies in 2^39 to
    // 2^40 - 1 and fills a 40-bit significand.
    const auto mant = static_cast<real6::Extended>((rng() >> 24) | (std::uint64_t{1} << 39));
    // The -39 brings the significand into [1, 2); the rest scales it by 2^-60 to 2^59.
    const real6::Extended m = real6::Ldexp(mant, static_cast<int>(rng() % 120) - 60 - 39);
    x = (rng() & 1) ? -m : m;
  }
  return v;
}

std::vector<std::string> Texts() {
  std::vector<std::string> t;
  for (const auto v : Values()) t.emplace_back(console::FormatReal(v, 23, -1).view());
  return t;
}

void BM_FormatReal23(benchmark::State& state) {
  const auto v = Values();
  for (auto _ : state) {
    for (const auto x : v) benchmark::DoNotOptimize(console::FormatReal(x, 23, -1));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

void BM_Snprintf17Le(benchmark::State& state) {
  const auto v = Values();
  char buf[64];
  for (auto _ : state) {
    for (const auto x : v) {
      std::snprintf(buf, sizeof buf, "%.17e", x.AsDouble());
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

void BM_ParseReal23(benchmark::State& state) {
  const auto t = Texts();
  for (auto _ : state) {
    for (const auto& s : t) benchmark::DoNotOptimize(console::ParseReal(s));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

void BM_Strtold23(benchmark::State& state) {
  const auto t = Texts();
  for (auto _ : state) {
    for (const auto& s : t) benchmark::DoNotOptimize(std::strtold(s.c_str(), nullptr));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

BENCHMARK(BM_FormatReal23);
BENCHMARK(BM_Snprintf17Le);
BENCHMARK(BM_ParseReal23);
BENCHMARK(BM_Strtold23);

}  // namespace
