// The data files' token reader and writer: the token rules as a table, texts up to the carriage
// return, the end and character 26 reading as 0 or empty, and round trips of every kind of value.
#include "console/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include "real6/extended.h"

namespace {

using console::TextFileReader;
using console::TextFileWriter;

struct RealCase {
  std::string bytes;
  real6::Extended value;
  bool ok;
};

TEST(TextFileReaderTest, RealTokens) {
  const std::string longDigits = "1." + std::string(62, '0');  // 64 characters
  const RealCase cases[] = {
      {" 1.5", 1.5_ext, true},
      {"\r\n\t -2.00000000000000E+0001\r", -20.0_ext, true},
      {"\x01\x1F 7", 7.0_ext, true},  // every code 32 and below is skipped
      {"", 0.0_ext, true},            // the end reads as 0 without an error
      {"   \r\n", 0.0_ext, true},
      {"\x1A" "5", 0.0_ext, true},  // character 26 is the end
      {"3\x1A" "5", 3.0_ext, true},
      {".", 0.0_ext, true},
      {longDigits, 1.0_ext, true},
      {longDigits + "5", 1.0_ext, true},  // cut to 64 characters
      {longDigits + "x", 1.0_ext, true},  // the rest is skipped, not read
      {"1.5x", 0.0_ext, false},
      {"\x9B", 0.0_ext, false},  // code page 865 bytes belong to the token
      {"nan", 0.0_ext, false},
      {"1e38", 1e38_ext, true},
      {"2e38", 0.0_ext, false},  // beyond Real6
      {"-1e39", 0.0_ext, false},
  };
  for (const RealCase& c : cases) {
    TextFileReader reader(c.bytes);
    const real6::Real6 v = reader.ReadReal();
    EXPECT_TRUE(SameBits(v, real6::Real6(c.value))) << c.bytes << " gave " << static_cast<real6::Extended>(v);
    EXPECT_EQ(reader.Ok(), c.ok) << c.bytes;
  }
}

TEST(TextFileReaderTest, IntegerTokens) {
  struct Case {
    std::string bytes;
    std::int32_t value;
    bool ok;
  };
  const Case cases[] = {
      {"14\r", 14, true},
      {" -1", -1, true},
      {"$FFFFFFFF", -1, true},
      {"300", 300, true},  // callers keep the low bits
      {"", 0, true},
      {"\x1A" "12", 0, true},
      {std::string(31, '0') + "12", 1, true},  // cut to 32 characters: 31 zeros and "1"
      {"1.0", 0, false},
      {"2147483648", 0, false},
      {"$", 0, false},
  };
  for (const Case& c : cases) {
    TextFileReader reader(c.bytes);
    EXPECT_EQ(reader.ReadInteger(), c.value) << c.bytes;
    EXPECT_EQ(reader.Ok(), c.ok) << c.bytes;
  }
}

TEST(TextFileReaderTest, AFailureStaysAndLaterValuesStillRead) {
  TextFileReader reader("x 2 3");
  EXPECT_EQ(reader.ReadInteger(), 0);
  reader.SkipChar();
  EXPECT_EQ(reader.ReadInteger(), 2);
  reader.SkipChar();
  EXPECT_EQ(static_cast<real6::Extended>(reader.ReadReal()), 3.0_ext);
  EXPECT_FALSE(reader.Ok());
}

TEST(TextFileReaderTest, StringsStopAtTheCarriageReturnTheLimitOrTheEnd) {
  TextFileReader reader("    Basisdata\r14\r");
  EXPECT_EQ(reader.ReadString(65), "    Basisdata");
  reader.SkipChar();
  EXPECT_EQ(reader.ReadInteger(), 14);

  // A line feed is an ordinary character to the text; only the carriage return ends it.
  TextFileReader lf("ab\ncd\r5");
  EXPECT_EQ(lf.ReadString(65), "ab\ncd");

  // At most maxChars: the rest of the line stays for the next read.
  TextFileReader longLine("abcdef\r");
  EXPECT_EQ(longLine.ReadString(4), "abcd");
  longLine.SkipChar();
  EXPECT_EQ(longLine.ReadString(65), "f");

  TextFileReader marked("info\x1A more\r");
  EXPECT_EQ(marked.ReadString(65), "info");
  marked.SkipChar();
  EXPECT_EQ(marked.ReadInteger(), 0);
  EXPECT_TRUE(marked.Ok());

  TextFileReader empty("");
  EXPECT_TRUE(empty.ReadString(65).empty());
  empty.SkipChar();
  EXPECT_TRUE(empty.Ok());
}

TEST(TextFileReaderTest, CrLfLinesReadLikeCrLines) {
  for (const char* bytes : {"  info\r1 2\r3", "  info\r\n1 2\r\n3"}) {
    TextFileReader reader(bytes);
    EXPECT_EQ(reader.ReadString(65), "  info");
    reader.SkipChar();
    EXPECT_EQ(reader.ReadInteger(), 1);
    reader.SkipChar();
    EXPECT_EQ(reader.ReadInteger(), 2);
    reader.SkipChar();
    EXPECT_EQ(static_cast<real6::Extended>(reader.ReadReal()), 3.0_ext);
    EXPECT_TRUE(reader.Ok());
  }
}

TEST(TextFileWriterTest, LinesOfRealsAndIntegers) {
  TextFileWriter writer;
  writer.Text("info");
  writer.LineEnd();
  writer.Real(-20.0_ext);
  writer.Blank();
  writer.Real(0.0_ext);
  writer.LineEnd();
  writer.Integer(10);
  writer.Blank();
  writer.Integer(-1);
  EXPECT_EQ(writer.Bytes(), "info\r-2.00000000000000E+0001  0.00000000000000E+0000\r10 -1");
}

TEST(TextFileWriterTest, RealsReadBackBitForBit) {
  const real6::Extended values[] = {0.01_ext, -1.0_ext / 3.0_ext, 1.7e38_ext, 2.9e-39_ext, 4.0_ext * 3.14159265358979323846_ext};
  TextFileWriter writer;
  for (real6::Extended v : values) {
    writer.Real(v);
    writer.Blank();
  }
  TextFileReader reader(writer.Bytes());
  for (real6::Extended v : values) {
    EXPECT_TRUE(SameBits(reader.ReadReal(), real6::Real6(v))) << v;
    reader.SkipChar();
  }
  EXPECT_TRUE(reader.Ok());
}

}  // namespace
