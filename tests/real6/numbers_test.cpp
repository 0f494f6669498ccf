// The number-text conversions: the parsers' grammar and error positions, the formatters' two
// roundings, and the width-23 round trip of the data files.
#include "console/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include "real6/extended.h"

#include "tests/common/missing_tool.h"

namespace {

using console::FormatInteger;
using console::FormatReal;
using console::ParseInteger;
using console::ParseReal;
using real6::Real6;

struct IntCase {
  const char* text;
  std::int32_t value;
  int errorPos;
};

TEST(ParseInteger, GrammarValuesAndErrorPositions) {
  const IntCase cases[] = {
      {"12", 12, 0},          {" 12", 12, 0},          {"12 ", 0, 3},
      {"  -12", -12, 0},      {"+7", 7, 0},            {"0000000000012", 12, 0},
      {"-", 0, 2},            {"+", 0, 2},             {"$", 0, 2},
      {"", 0, 1},             {"   ", 0, 4},           {"+ 1", 0, 2},
      {"$FF", 255, 0},        {"$ff", 255, 0},         {"$FFFFFFFF", -1, 0},
      {"-$10", -16, 0},       {"$-1", 0, 2},           {"$G", 0, 2},
      {"$100000000", 0, 10},  {"$000000000FF", 255, 0}, {"2147483647", 2147483647, 0},
      {"-2147483647", -2147483647, 0}, {"2147483648", 0, 10}, {"-2147483648", 0, 11},
      {"99999999999", 0, 10}, {"1.0", 0, 2},           {"1e3", 0, 2},
      {"300", 300, 0},        {"\t1", 0, 1},           {"--1", 0, 2},
  };
  for (const auto& c : cases) {
    const auto r = ParseInteger(c.text);
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.errorPos, c.errorPos) << '"' << c.text << '"';
  }
}

struct RealCase {
  const char* text;
  real6::Extended value;
  int errorPos;
};

TEST(ParseReal, GrammarValuesAndErrorPositions) {
  const RealCase cases[] = {
      {"12", 12.0_ext, 0},       {" 12", 12.0_ext, 0},       {"12 ", 0, 3},
      {".", 0, 0},            {"-.", 0, 0},            {".e5", 0, 0},
      {".5", 0.5_ext, 0},        {"5.", 5.0_ext, 0},         {"-2.5", -2.5_ext, 0},
      {"-", 0, 2},            {"+", 0, 2},             {"E5", 0, 1},
      {"", 0, 1},             {"  ", 0, 3},            {"1e3", 1000.0_ext, 0},
      {"1E+03", 1000.0_ext, 0},  {"25e-1", 2.5_ext, 0},      {"1e", 0, 3},
      {"1e+", 0, 4},          {"1e+x", 0, 4},          {"1e5.0", 0, 4},
      {"1.5.3", 0, 4},        {"--1", 0, 2},           {"1,5", 0, 2},
      {"nan", 0, 1},          {"inf", 0, 1},           {"-inf", 0, 2},
      {"0x10", 0, 2},         {"\t1", 0, 1},           {"1 e3", 0, 2},
      {"1e4998", 0, 7},       // beyond the extended range: one past the end
      {"1e4999", 0, 6},       {"1e-4999", 0, 7},       {"1e49990", 0, 6},
      {"1e000000004998", 0, 15},
      {"1e-4990", 0, 0},      // below the extended range: zero, as a Real6 would hold it
      {"1e38", 1e38_ext, 0},     {"1.7014118346e38", 1.7014118346e38_ext, 0},
      {"1.701411834604e38", 0, 18},  // stores as 2^127: beyond Real6
      {"-2e38", 0, 6},
  };
  for (const auto& c : cases) {
    const auto r = ParseReal(c.text);
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.errorPos, c.errorPos) << '"' << c.text << '"';
  }
}

TEST(ParseReal, CorrectlyRoundedAndNeverNegativeZero) {
  // The bits of the x87's correctly rounded values (significand, sign and exponent).
  struct Case {
    const char* text;
    std::uint64_t significand;
    std::uint16_t signExponent;
  };
  const Case cases[] = {
      {"0.1", 0xcccccccccccccccdu, 0x3ffb},
      {"3.1415926535", 0xc90fdaa208ba1f06u, 0x4000},
      {"2.7182818284590452353602874713527", 0xadf85458a2bb4a9bu, 0x4000},
      {"1.00000000000051E-0002", 0xa3d70a3d70ffb6a4u, 0x3ff8},
      {"123456789012345678901234567890e-20", 0x932c05a43f35ba6fu, 0x401d},
      {"0.000000000000000000000000000000000000012345", 0x866cd6621b332beau, 0x3f81},
  };
  for (const Case& c : cases) {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    real6::Bits(ParseReal(c.text).value, significand, signExponent);
    EXPECT_EQ(significand, c.significand) << c.text;
    EXPECT_EQ(signExponent, c.signExponent) << c.text;
#if defined(__x86_64__)
    // And the C library's own conversion says so, whichever type the build computes in.
    const real6::HardwareExtended want = std::strtold(c.text, nullptr);
    const real6::Extended got = ParseReal(c.text).value;
    EXPECT_EQ(std::memcmp(&got, &want, 10), 0) << c.text;
#endif
  }
  EXPECT_FALSE(real6::SignBit(ParseReal("-0").value));
  EXPECT_FALSE(real6::SignBit(ParseReal("-0.0e-3").value));
}

// A locale with a decimal comma, built for the test when localedef and its sources are there.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/numbers_locale_XXXXXX";
    if (!mkdtemp(dir)) GTEST_SKIP() << "no temporary directory";
    dir_ = dir;
    const std::string cmd = "localedef -i de_DE -f UTF-8 " + dir_ + "/de_DE.UTF-8 >/dev/null 2>&1";
    setenv("LOCPATH", dir, 1);
    if (std::system(cmd.c_str()) != 0 || !std::setlocale(LC_NUMERIC, "de_DE.UTF-8") ||
        *std::localeconv()->decimal_point != ',')
      SKIP_FOR_MISSING_TOOL() << "no locale with a decimal comma could be made (localedef, package locales)";
  }
  void TearDown() override {
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(CommaLocale, ConversionsIgnoreIt) {
  EXPECT_NE(std::strtod("2.5", nullptr), 2.5);  // what a locale-bound parser would do
  EXPECT_EQ(ParseReal("2.5").value, 2.5_ext);
  EXPECT_EQ(ParseReal("-1.25e1").value, -12.5_ext);
  EXPECT_EQ(FormatReal(2.5_ext, 0, 2), "2.50");
  EXPECT_EQ(FormatReal(-20.0_ext, 23, -1), "-2.00000000000000E+0001");
}

struct FormatCase {
  real6::Extended value;
  int width;
  int decimals;
  const char* text;
};

TEST(FormatReal, FixedAndScientificText) {
  const FormatCase cases[] = {
      {1000.0_ext, 10, 3, "  1000.000"},
      {-20.0_ext, 23, -1, "-2.00000000000000E+0001"},
      {0.0_ext, 23, -1, " 0.00000000000000E+0000"},
      {1000.0_ext, 8, -1, " 1.0E+0003"},
      {0.01_ext, 23, -1, " 1.00000000000051E-0002"},
      {0.5_ext, 6, 0, "     1"},
      {2.5_ext, 6, 0, "     3"},
      {-0.0004_ext, 10, 3, "    -0.000"},
      {0.4_ext, 6, 0, "     0"},
      {-0.5_ext, 6, 0, "    -1"},
      {0.125_ext, 0, 2, "0.13"},        // half away from zero on the 18 digits
      {-0.125_ext, 0, 2, "-0.13"},
      {0.0625_ext, 0, 1, "0.1"},        // rounding at n = 0 carries out of the first digit
      {0.0449_ext, 0, 1, "0.0"},
      {9.9996_ext, 8, 3, "  10.000"},   // carry out of the first digit
      {9.96_ext, 5, -1, " 1.0E+0001"},
      {0.0_ext, 0, 0, "0"},
      {0.0_ext, 0, 3, "0.000"},
      {-1.5_ext, 0, -1, "-1.5E+0000"},  // width below 10: two digits
      {0.00125_ext, 0, 5, "0.00125"},   // leading zeros where e < -1
      {0.00125_ext, 0, 3, "0.001"},
      {123.0_ext, 2, 0, "123"},         // longer than the width: written whole
      {1.0_ext, 0, 30, "1.000000000000000000"},  // decimals clamped to 18
      {1.0_ext, 40, -1, "               1.00000000000000000E+0000"},  // digits clamped to 18
      {-1e-30_ext, 12, -1, "-1.000E-0030"},
      {1329227995784915872903807060280344576.0_ext, 12, 2,
       " 1.32922799578491587E+0036"},  // 2^120: fixed with e >= 36 turns to 18 digits
      {6.64613997892457936451903530140172288e35_ext, 0, 2,
       "664613997892457936000000000000000000.00"},  // 2^119 still fixed; missing digits are 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(FormatReal(c.value, c.width, c.decimals).view()), c.text)
        << static_cast<double>(c.value) << " w" << c.width << " d" << c.decimals;
  }
}

TEST(FormatReal, EighteenDigitsTieToEven) {
  // Exact ties at the 19th digit: 1267154195.310546875 and 765904842.0458984375 round up to
  // even, 2051932853.423828125 stays.
  EXPECT_EQ(FormatReal(648782947999.0_ext / 512.0_ext, 0, 8), "1267154195.31054688");
  EXPECT_EQ(FormatReal(784286558255.0_ext / 1024.0_ext, 0, 9), "765904842.045898438");
  EXPECT_EQ(FormatReal(1050589620953.0_ext / 512.0_ext, 0, 8), "2051932853.42382812");
}

TEST(FormatReal, OverflowMarksAndNaNAreTexts) {
  EXPECT_EQ(FormatReal(1e39_ext, 5, 2), "  INF");
  EXPECT_EQ(FormatReal(-1e39_ext, 23, -1), std::string(19, ' ') + "-INF");
  EXPECT_EQ(FormatReal(real6::QuietNaN(), 2, -1), "NAN");
}

TEST(FormatReal, WidthBeyondTheTextCapacity) {
  const auto s = FormatReal(1.0_ext, 1000, 2);
  ASSERT_EQ(s.size(), 255u);
  EXPECT_EQ(s.view().substr(251), "1.00");  // padding gives way to the digits
  EXPECT_EQ(FormatReal(1.0_ext, -5, 1), "1.0");
}

TEST(FormatInteger, PaddedDecimal) {
  EXPECT_EQ(FormatInteger(0, 1), "0");
  EXPECT_EQ(FormatInteger(-5, 4), "  -5");
  EXPECT_EQ(FormatInteger(123, 2), "123");
  EXPECT_EQ(FormatInteger(-2147483647 - 1, 0), "-2147483648");
  EXPECT_EQ(FormatInteger(2147483647, 12), "  2147483647");
}

// A random Real6: random sign, 40-bit significand, exponent over the whole range.
Real6 RandomReal6(std::mt19937_64& rng) {
  const auto mant = static_cast<real6::Extended>((rng() >> 24) | (std::uint64_t{1} << 39));
  const int exp = static_cast<int>(rng() % 254) - 128;  // value in [2^-128, 2^127)
  const real6::Extended v = real6::Ldexp(mant, exp - 39);
  return (rng() & 1) ? -v : v;
}

TEST(FormatReal, EighteenDigitsMatchGlibc) {
  std::mt19937_64 rng(20261223);
  char ref[64];
  for (int i = 0; i < 200000; ++i) {
    const Real6 v = RandomReal6(rng);
    std::snprintf(ref, sizeof ref, "%.17e", v.AsDouble());
    const auto got = FormatReal(v, 26, -1);  // 18 digits, nothing dropped
    // glibc: "-d.ddde+XX"; ours: "-d.dddE+00XX"
    const std::string_view g = got.view();
    std::string_view r = ref;
    const std::size_t ge = g.find('E');
    const std::size_t re = r.find('e');
    ASSERT_EQ(g.substr(0, ge), (v < 0 ? "" : " ") + std::string(r.substr(0, re))) << ref;
    ASSERT_EQ(std::atoi(std::string(g.substr(ge + 1)).c_str()),
              std::atoi(std::string(r.substr(re + 1)).c_str()))
        << ref;
  }
}

TEST(FormatReal, DataFileRoundTrip) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 1000000; ++i) {
    const Real6 v = RandomReal6(rng);
    const auto text = FormatReal(v, 23, -1);
    ASSERT_EQ(text.size(), 23u);
    const auto back = ParseReal(text);
    ASSERT_EQ(back.errorPos, 0) << text.view();
    ASSERT_TRUE(SameBits(Real6(back.value), v)) << text.view();
  }
}

}  // namespace
