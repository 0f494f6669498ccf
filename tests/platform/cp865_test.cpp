// The code page 865 table against glibc's own converter, byte by byte, and the UTF-8 round trips.
#include "platform/cp865.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

using platform::Cp865ToUnicode;
using platform::Cp865ToUtf8;
using platform::UnicodeToCp865;
using platform::Utf8ToCp865;

char32_t IconvCp865(std::uint8_t byte) {
  iconv_t cd = iconv_open("UTF-32LE", "CP865");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  const std::size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  EXPECT_NE(rc, static_cast<std::size_t>(-1)) << "byte " << int{byte};
  return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
}

TEST(Cp865, EveryByteMatchesGlibc) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(Cp865ToUnicode(byte), IconvCp865(byte)) << "byte 0x" << std::hex << b;
    EXPECT_EQ(UnicodeToCp865(Cp865ToUnicode(byte)), b) << "byte 0x" << std::hex << b;
  }
}

TEST(Cp865, NordicLettersAndTheirUtf8) {
  EXPECT_EQ(Cp865ToUtf8("\x91\x9B\x86\x92\x9D\x8F"), "æøåÆØÅ");
  EXPECT_EQ(Utf8ToCp865("Læs fortsæt ø ¤"), "L\x91s forts\x91t \x9B \xAF");
  EXPECT_EQ(UnicodeToCp865(U'¢'), -1);  // the code page 437 letter that 865 gave up for ø
}

TEST(Cp865, UnknownAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp865("a€b"), "a?b");
  EXPECT_EQ(Utf8ToCp865("a\xC3"), "a?");       // cut-off sequence
  EXPECT_EQ(Utf8ToCp865("\xFF" "x"), "?x");     // not a lead byte
  EXPECT_EQ(Utf8ToCp865("\xC3x"), "?x");        // lead byte without continuation
  EXPECT_EQ(Utf8ToCp865("\xF0\x9F\x98\x80"), "?");  // outside the BMP
}

}  // namespace
