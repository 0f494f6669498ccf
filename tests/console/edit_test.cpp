// The edit routines against a scripted host: the prompt's cells, what is stored for each kind of
// typed text, asking again, and the old value kept on empty input.
#include "console/edit.h"

#include <gtest/gtest.h>

#include <string>

#include "console/crt.h"
#include "platform/hosts/scripted_host.h"
#include "real6/extended.h"

namespace {

using console::Screen;

std::string Row(int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) text += static_cast<char>(Screen().At(column, row).ch);
  return text;
}

std::string Expected(std::string base, std::initializer_list<std::pair<int, std::string_view>> parts) {
  for (const auto& [column, part] : parts) base.replace(column - 1, part.size(), part);
  return base;
}

// The prompt window of the data screens, filled with marks so that every written cell shows.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::Attach(host);
    console::Window(1, 19, 80, 25);
    console::TextColor(14);
    console::TextBackground(2);
    console::ClrScr();
    for (int i = 0; i < 80 * 7 - 1; ++i) console::Write('#');
    console::GotoXY(1, 1);
  }

  template <typename Edit>
  void RunUntilScriptEnds(Edit edit) {
    try {
      edit();
      ADD_FAILURE() << "returned before the script ran out";
    } catch (const platform::ScriptExhausted&) {
    }
  }

  platform::ScriptedHost host;
};

TEST_F(EditTest, PromptCells) {
  real6::Real6 v = 1.5_ext;
  host.Type("7");
  RunUntilScriptEnds([&] { console::InputReal("a label longer than twelve", v); });
  const std::string marks(80, '#');
  EXPECT_EQ(Row(22), marks);
  EXPECT_EQ(Row(23), Expected(marks, {{15, "a label long = 7" + std::string(50, ' ')}}));
  EXPECT_EQ(Row(24), Expected(marks, {{1, "   "}, {27, "(ENTER uden input = skip input)"}}));
  EXPECT_EQ(Row(25), marks.substr(0, 79) + " ");  // the marks stopped one short of the last cell
  EXPECT_EQ(Screen().At(15, 23), (platform::TextCell{'a', 14, 2}));
  EXPECT_EQ(Screen().At(2, 24), (platform::TextCell{' ', 14, 2}));
  EXPECT_EQ(console::WhereX(), 31);
  EXPECT_EQ(console::WhereY(), 5);
  // The conversion has not happened yet: the old value stands while the line is read.
  EXPECT_EQ(static_cast<real6::Extended>(v), 1.5_ext);
}

TEST_F(EditTest, RealInputs) {
  struct Case {
    const char* typed;
    real6::Extended expected;
  };
  const Case cases[] = {
      {" 12", 12.0_ext},
      {".", 0.0_ext},
      {"1e3", 1000.0_ext},
      {"1E+03", 1000.0_ext},
      {"-0.5", -0.5_ext},
      {"3.14159265358979", real6::Real6(3.1415926535_ext)},  // only the first 12 characters count
      {"", 1.5_ext},                                         // empty keeps the old value
      // A decimal comma is the point: the same value, bit for bit.
      {"0,5", 0.5_ext},
      {"-1,25E-2", -0.0125_ext},
      {"0,1", 0.1_ext},
      {",", 0.0_ext},
  };
  for (const Case& c : cases) {
    real6::Real6 v = 1.5_ext;
    host.Type(c.typed);
    host.Enter();
    console::InputReal("x", v);
    EXPECT_TRUE(SameBits(v, real6::Real6(c.expected))) << c.typed << " gave " << static_cast<real6::Extended>(v);
    EXPECT_EQ(host.KeysLeft(), 0u) << c.typed;
  }
}

TEST_F(EditTest, ACommaTypedGivesTheBitsOfThePoint) {
  for (const char* comma : {"0,5", "0,1", "6,28318", "1,0E-0003", "-0,99"}) {
    std::string point = comma;
    point[point.find(',')] = '.';
    real6::Real6 a = 0.0_ext, b = 0.0_ext;
    host.Type(comma);
    host.Enter();
    console::InputReal("tstop", a);
    host.Type(point);
    host.Enter();
    console::InputReal("tstop", b);
    EXPECT_TRUE(SameBits(a, b)) << comma;
    EXPECT_NE(static_cast<real6::Extended>(a), 0.0_ext) << comma;
  }
}

TEST_F(EditTest, TextThatDoesNotConvertAsksAgain) {
  for (const char* bad : {"12 ", "-", "+", "E5", "abc", "1e39", "-3e38", "1,5,0", "1.5,0", "1,5.0"}) {
    real6::Real6 v = 1.5_ext;
    host.Type(bad);
    host.Enter();
    host.Type("2");
    host.Enter();
    console::InputReal("x", v);
    EXPECT_EQ(static_cast<real6::Extended>(v), 2.0_ext) << bad;
    EXPECT_EQ(host.KeysLeft(), 0u) << bad;
  }
}

TEST_F(EditTest, FailedInputStoresZeroAtOnceAndEmptyThenRestores) {
  real6::Real6 v = 1.5_ext;
  host.Type("x");
  host.Enter();
  RunUntilScriptEnds([&] { console::InputReal("x", v); });
  EXPECT_EQ(static_cast<real6::Extended>(v), 0.0_ext);  // stored at once, before asking again
  // The prompt was written anew over the echo of the failed text.
  EXPECT_EQ(Row(23).substr(14, 8), "x =     ");

  host.Type("bad");
  host.Enter();
  host.Enter();
  console::InputReal("x", v);  // a new call: its own old value
  EXPECT_EQ(static_cast<real6::Extended>(v), 0.0_ext);

  std::uint16_t w = 20;
  host.Type("zz");
  host.Enter();
  host.Enter();
  console::InputWord("sinke", w);
  EXPECT_EQ(w, 20);  // empty after a failure still gives the old value back
}

TEST_F(EditTest, ByteInputsKeepTheLowEightBits) {
  struct Case {
    const char* typed;
    std::uint8_t unsignedValue;
    std::int8_t signedValue;
  };
  const Case cases[] = {
      {"300", 44, 44}, {"$FF", 255, -1}, {"255", 255, -1}, {"-1", 255, -1},
      {"$ff", 255, -1}, {"0", 0, 0},     {"", 7, 7},
  };
  for (const Case& c : cases) {
    std::uint8_t u = 7;
    std::int8_t s = 7;
    host.Type(c.typed);
    host.Enter();
    console::InputByte("fmrk", u);
    host.Type(c.typed);
    host.Enter();
    console::InputByte("talfelt", s);
    EXPECT_EQ(u, c.unsignedValue) << c.typed;
    EXPECT_EQ(s, c.signedValue) << c.typed;
  }
}

TEST_F(EditTest, WordInputsKeepTheLowSixteenBits) {
  struct Case {
    const char* typed;
    std::uint16_t expected;
  };
  const Case cases[] = {{"65535", 65535}, {"65536", 0}, {"-1", 65535}, {"$12345", 0x2345}, {"", 9}};
  for (const Case& c : cases) {
    std::uint16_t w = 9;
    host.Type(c.typed);
    host.Enter();
    console::InputWord("sinke", w);
    EXPECT_EQ(w, c.expected) << c.typed;
  }
}

TEST_F(EditTest, IntegerTextThatDoesNotConvertAsksAgain) {
  for (const char* bad : {"12 ", "$", "1.5", "2147483648", "$100000000"}) {
    std::uint16_t w = 9;
    host.Type(bad);
    host.Enter();
    host.Type(" 12");
    host.Enter();
    console::InputWord("sinke", w);
    EXPECT_EQ(w, 12) << bad;
    EXPECT_EQ(host.KeysLeft(), 0u) << bad;
  }
}

}  // namespace
