// The floating-point conversions the browser build adds to its C++ library, against what the
// desktop's library writes and reads for the same doubles (the table was made by it).
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>

namespace {

// Checks std::to_chars and std::from_chars for doubles against a fixed table of values and texts.
// Each row is written in three forms and compared character by character, then its shortest text
// is read back and must give the same bits. A separate list of short inputs covers reading in
// fixed format: how far it gets, and what it refuses. The tests share only constant data, so their
// order does not matter.
struct Case {
  double value;
  const char* shortest;    // to_chars(value)
  const char* scientific;  // to_chars(value, scientific, 17)
  const char* fixed;       // to_chars(value, fixed, 4)
};

// The values are hex literals, which fix the exact bits without relying on any decimal conversion.
// They include both zeros, the smallest subnormal, the smallest normal and the largest finite
// double. The shortest column takes the shorter of plain and exponent notation, plain on a tie:
// 1e-04 beats 0.0001 by 5 characters to 6, while 0.001 ties with 1e-03 and stays plain. Large
// integers in plain notation show their exact digits, as in 7624241668674778112, although the
// first 16 already identify the double.
constexpr Case kCases[] = {
      {0x0p+0, "0", "0.00000000000000000e+00", "0.0000"},
      {-0x0p+0, "-0", "-0.00000000000000000e+00", "-0.0000"},
      {0x1p+0, "1", "1.00000000000000000e+00", "1.0000"},
      {0x1.999999999999ap-4, "0.1", "1.00000000000000006e-01", "0.1000"},
      {0x1p-1, "0.5", "5.00000000000000000e-01", "0.5000"},
      {-0x1.4p+1, "-2.5", "-2.50000000000000000e+00", "-2.5000"},
      {0x1.a36e2eb1c432dp-14, "1e-04", "1.00000000000000005e-04", "0.0001"},
      {0x1.4f8b588e368f1p-17, "1e-05", "1.00000000000000008e-05", "0.0000"},
      {0x1.e240c9fbe76c9p+16, "123456.789", "1.23456789000000004e+05", "123456.7890"},
      {0x1.c6bf52634p+49, "1e+15", "1.00000000000000000e+15", "1000000000000000.0000"},
      {0x1.1c37937e08p+53, "1e+16", "1.00000000000000000e+16", "10000000000000000.0000"},
      {0x1.b1ae4d6e2ef5p+69, "1e+21", "1.00000000000000000e+21", "1000000000000000000000.0000"},
      {0x1.0f0cf064dd592p+73, "1e+22", "1.00000000000000000e+22", "10000000000000000000000.0000"},
      {0x1.52d02c7e14af6p+76, "1e+23", "9.99999999999999916e+22", "99999999999999991611392.0000"},
      {0x0.0000000000001p-1022, "5e-324", "4.94065645841246544e-324", "0.0000"},
      {0x1p-1022, "2.2250738585072014e-308", "2.22507385850720138e-308", "0.0000"},
      {0x1.fffffffffffffp+1023, "1.7976931348623157e+308", "1.79769313486231571e+308", "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.0000"},
      {0x1.8000000000001p+1, "3.0000000000000004", "3.00000000000000044e+00", "3.0000"},
      {0x1.3333333333334p-2, "0.30000000000000004", "3.00000000000000044e-01", "0.3000"},
      {0x1p+53, "9007199254740992", "9.00719925474099200e+15", "9007199254740992.0000"},
      {0x1.b69b4ba630f35p+56, "123456789012345680", "1.23456789012345680e+17", "123456789012345680.0000"},
      {0x1.a73afd9c5c5ddp+62, "7624241668674778112", "7.62424166867477811e+18", "7624241668674778112.0000"},
      {0x1.1666666666666p+2, "4.35", "4.34999999999999964e+00", "4.3500"},
      {0x1.5555555555555p-2, "0.3333333333333333", "3.33333333333333315e-01", "0.3333"},
      {0x1.5555555555555p-1, "0.6666666666666666", "6.66666666666666630e-01", "0.6667"},
      {0x1.9p+6, "100", "1.00000000000000000e+02", "100.0000"},
      {0x1.249ad2594c37dp+332, "1e+100", "1.00000000000000002e+100", "10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469985856815104.0000"},
      {0x0.0000000000001p-1022, "5e-324", "4.94065645841246544e-324", "0.0000"},
      {0x1p+60, "1152921504606846976", "1.15292150460684698e+18", "1152921504606846976.0000"},
      {0x1p-60, "8.673617379884035e-19", "8.67361737988403547e-19", "0.0000"},
      {0x1p-20, "9.5367431640625e-07", "9.53674316406250000e-07", "0.0000"},
      {0x1.c11bc5971p+46, "1.2345e+14", "1.23450000000000000e+14", "123450000000000.0000"},
      {0x1.0624dd2f1a9fcp-10, "0.001", "1.00000000000000002e-03", "0.0010"},
      {-0x1.56e1fc2f8f359p-997, "-1e-300", "-1.00000000000000003e-300", "-0.0000"},
};

std::string Shortest(double v) {
  // The longest text in the table, the largest double with four decimals, takes 309 + 1 + 4 = 314
  // characters, so 600 leaves ample room.
  char text[600];
  const auto r = std::to_chars(text, text + sizeof text, v);
  // to_chars writes no terminating zero; r.ptr is the only mark of where the text ends.
  return std::string(text, r.ptr);
}

TEST(BrowserCharconv, WritesWhatTheDesktopLibraryWrites) {
  for (const Case& c : kCases) {
    char text[600];
    EXPECT_EQ(Shortest(c.value), c.shortest);
    // 17 counts the digits after the point, so 18 significant digits appear and the stored value
    // shows through: 0.1 comes out as 1.00000000000000006e-01.
    auto r = std::to_chars(text, text + sizeof text, c.value, std::chars_format::scientific, 17);
    EXPECT_EQ(std::string(text, r.ptr), c.scientific);
    // Small values round to zero but keep their sign: -1e-300 gives -0.0000.
    r = std::to_chars(text, text + sizeof text, c.value, std::chars_format::fixed, 4);
    EXPECT_EQ(std::string(text, r.ptr), c.fixed);
  }
}

TEST(BrowserCharconv, TheShortestFormReadsBackAsTheSameDouble) {
  for (const Case& c : kCases) {
    // 1.5 is not in the table, so a read that stores nothing cannot pass by chance.
    double back = 1.5;
    const std::string text = c.shortest;
    // The default format accepts both plain and exponent notation, which the shortest column needs
    // because it mixes them.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(r.ec, std::errc{}) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    // Bytes are compared because 0.0 == -0.0 holds, and a lost minus sign on zero would otherwise
    // go unnoticed.
    EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << text;
  }
}

TEST(BrowserCharconv, FixedReadingTakesNoExponentAndRefusesNonNumbers) {
  // A used count of 0 can stand for refusal because a successful read takes at least one
  // character.
  struct Read {
    const char* text;
    std::size_t used;  // 0: refused
    double value;
  };
  // Reading stops at the first character that does not fit: "1e5" gives 1 after one character, as
  // fixed format leaves the e alone, and "-3.25x" stops after five. A digit on one side of the
  // point is enough, but a lone sign or point is no number.
  const Read reads[] = {{"0.5", 3, 0.5}, {"12", 2, 12.0}, {"-3.25x", 5, -3.25}, {"1e5", 1, 1.0},
                        {".5", 2, 0.5}, {"5.", 2, 5.0}, {"", 0, 0}, {"-", 0, 0}, {".", 0, 0}, {"x1", 0, 0}};
  for (const Read& r : reads) {
    // A refused read must leave its target alone, so this value, which no row expects, has to
    // survive it.
    double v = 99.0;
    const std::size_t n = std::strlen(r.text);
    const auto result = std::from_chars(r.text, r.text + n, v, std::chars_format::fixed);
    if (r.used == 0) {
      EXPECT_EQ(result.ec, std::errc::invalid_argument) << r.text;
      EXPECT_EQ(v, 99.0) << r.text;
    } else {
      EXPECT_EQ(result.ec, std::errc{}) << r.text;
      EXPECT_EQ(static_cast<std::size_t>(result.ptr - r.text), r.used) << r.text;
      // Exact comparison works here because each accepted value, such as -3.25, has an exact
      // binary form.
      EXPECT_EQ(v, r.value) << r.text;
    }
  }
}

}  // namespace
