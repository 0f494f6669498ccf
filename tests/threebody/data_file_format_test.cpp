// The vomber3 data-file format through SaveDataFile and LoadDataFile: the bytes of the default
// set, exact round trips, the reader's token rules, and hostile files refused whole.
#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "data_dir_fixture.h"
#include "threebody/data_files.h"
#include "real6/extended.h"

namespace threebody::test {
namespace {

// Adds nothing to the shared data directory fixture but a name of its own, from which HostileFile
// below derives.
class DataFileFormatTest : public DataDirTest {};

// Splits at carriage returns only, so a line feed stays in the text. The result has one element
// more than there are carriage returns: "a\rb" gives two, "a\r" gives "a" and an empty one, and
// empty input gives a single empty line.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  for (const char c : bytes) {
    if (c == '\r') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The information line and its carriage return.
constexpr std::size_t kInfoEnd = 66;

// The text a real has in the file: 23 characters in exponent form, as in
// "-5.00000000000000E-0001", with a blank in the place of the minus sign when the number is not
// negative.
std::string Sci(Real6 v) { return std::string(console::FormatReal(v, 23, -1).view()); }

TEST_F(DataFileFormatTest, DefaultSetSavesAsFourteenLines) {
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  const std::string bytes = ReadFile("vb3.000");
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
  // The last line has no carriage return after it, so 14 lines mean 13 carriage returns.
  EXPECT_NE(bytes.back(), '\r');
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 14u);
  const ThreeBodyParameters& p = params;
  // 9 letters and 56 blanks make the 65 characters of the information field; with its carriage
  // return that is the 66 of kInfoEnd.
  EXPECT_EQ(lines[0], "Basisdata" + std::string(56, ' '));
  EXPECT_EQ(lines[1], "-5.00000000000000E-0001  0.00000000000000E+0000");
  EXPECT_EQ(lines[2], " 5.00000000000000E-0001  0.00000000000000E+0000");
  EXPECT_EQ(lines[3], Sci(p.x3) + " " + Sci(0.0_ext));
  EXPECT_EQ(lines[4], Sci(0.0_ext) + " " + Sci(p.vy1));
  EXPECT_EQ(lines[6], Sci(0.0_ext) + " " + Sci(p.vy3));
  EXPECT_EQ(lines[7], " 1.00000000000000E+0000  1.00000000000000E+0000  0.00000000000000E+0000");
  EXPECT_EQ(lines[8], Sci(p.rmin1) + " " + Sci(p.rmin2) + " " + Sci(p.rmin3));
  // The flags in file order: fmrk1, fmrk2, fmrk3, fksrel, fgraf. Integers are written without
  // padding, one blank between them.
  EXPECT_EQ(lines[9], "1 1 0 0 1");
  EXPECT_EQ(lines[10], " 0.00000000000000E+0000  1.00000000000000E+0003 " + Sci(p.dt));
  EXPECT_EQ(lines[11], "-1.50000000000000E+0000  1.50000000000000E+0000 -1.12500000000000E+0000");
  EXPECT_EQ(lines[12], "-5.00000000000000E-0001  7.50000000000000E-0001");
  EXPECT_EQ(lines[13], "10 3 20");
}

TEST_F(DataFileFormatTest, FlagsGoInFileOrderWithFksrelBeforeFgraf) {
  // The flags now differ from one another, so two that changed places would show. 255, -128 and
  // 65535 are the ends of the byte, signed byte and 16-bit ranges and must come out as plain
  // numbers.
  params.fmrk1 = 2;
  params.fmrk3 = 255;
  params.fksrel = 7;
  params.fgraf = 0;
  params.talfelt = -1;
  params.taldec = -128;
  params.sinke = 65535;
  const std::vector<std::string> lines = Lines(FormatDataFile(params));
  EXPECT_EQ(lines[9], "2 1 255 7 0");
  EXPECT_EQ(lines[13], "-1 -128 65535");
}

TEST_F(DataFileFormatTest, SaveAndLoadGiveTheSameReals) {
  ThreeBodyParameters& p = params;
  // Thirds and sevenths have no finite binary form, and 1e37 and 3e-39 lie near the two ends of
  // the six-byte real's range, so lost digits or a clipped exponent would show.
  p.x1 = 1.0_ext / 3.0_ext;
  p.y2 = -2.0_ext / 7.0_ext;
  p.vy3 = -1e-30_ext;
  p.m3 = 1e37_ext;
  p.rmin2 = 3e-39_ext;
  p.xr1 = 123456.789_ext;
  p.fyx = 0.1_ext;
  p.info = "kort";
  p.filnavn = "rundtur";
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  // This must be a copy: p and q both refer to the global params, which SetDefaults and the load
  // overwrite.
  const ThreeBodyParameters saved = p;
  SetDefaults();
  UseDirectory(dir);
  params.filnavn = "rundtur";
  ASSERT_TRUE(LoadDataFile());
  const ThreeBodyParameters& q = params;
  for (const auto& [a, b] : {std::pair{saved.x1, q.x1}, {saved.y2, q.y2}, {saved.vy3, q.vy3},
                             {saved.m3, q.m3}, {saved.rmin2, q.rmin2}, {saved.xr1, q.xr1},
                             {saved.fyx, q.fyx}, {saved.vy1, q.vy1}, {saved.x3, q.x3},
                             {saved.dt, q.dt}, {saved.ymin, q.ymin}})
    EXPECT_TRUE(SameBits(a, b)) << static_cast<double>(a);
  // A shorter information text loads as it stands in the file: blanks in front of it.
  EXPECT_EQ(q.info.view(), std::string(61, ' ') + "kort");
  // Saving again gives the same bytes although the information text has grown from 4 to 65
  // characters, because the file pads "kort" with 61 blanks in front anyway.
  EXPECT_EQ(FormatDataFile(q), FormatDataFile(saved));
}

TEST_F(DataFileFormatTest, FileEndingAfterLineThirteenReadsTheRestAsZero) {
  const std::string full = FormatDataFile(params);
  // Cuts behind the last carriage return, which drops "10 3 20" and keeps the thirteen lines
  // before it. The three integers must then become 0 and not keep their defaults.
  WriteFile("kort", full.substr(0, full.rfind('\r') + 1));
  params.filnavn = "kort";
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.talfelt, 0);
  EXPECT_EQ(params.taldec, 0);
  EXPECT_EQ(params.sinke, 0);
  EXPECT_EQ(params.fyx, 0.75_ext);
}

TEST_F(DataFileFormatTest, CrLfTabsAndCtrlZLoad) {
  std::string bytes;
  for (const char c : FormatDataFile(params)) {
    bytes += c;
    if (c == '\r') bytes += '\n';
  }
  SetDefaults();
  // A value unlike the default -0.5, so that the check after the load proves that x1 came from the
  // file.
  params.x1 = 4.0_ext;
  UseDirectory(dir);
  // Ctrl-Z ends the text, and the word behind it must not be read as a number. The literal is
  // split because the letters that follow would otherwise count as further hexadecimal digits of
  // \x1A.
  WriteFile("dos", bytes + "\r\n\x1A" "affald");
  params.filnavn = "dos";
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.x1, -0.5_ext);
  EXPECT_EQ(params.sinke, 20);
  // Line ends after the information line separate numbers just as blanks and tabs do; only the
  // sequence counts. Positions take 1 to 6, velocities 7 to 12, the six zeros go to masses and
  // minimum distances, the flags get 1 to 5, eight reals get 6 to 13, and 14 is left for talfelt.
  WriteFile("tabs", "info\r1\t2\t\t3 4 5 6\r\r7 8 9 10 11 12\r\n0 0 0 0 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14");
  params.filnavn = "tabs";
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.info.view(), "info");
  EXPECT_EQ(params.y1, 2.0_ext);
  EXPECT_EQ(params.vy3, 12.0_ext);
  EXPECT_EQ(params.fgraf, 5);
  EXPECT_EQ(params.xr1, 12.0_ext);
  EXPECT_EQ(params.talfelt, 14);
  EXPECT_EQ(params.sinke, 0);  // the file ended before it
}

// NUL is a separator like every other code up to 32, as in vombern's files.
TEST_F(DataFileFormatTest, NulSeparatorsLoadAsBlanksDo) {
  ThreeBodyParameters& p = params;
  p.x1 = 1.0_ext / 3.0_ext;
  p.vy2 = -7.25_ext;
  p.fksrel = 1;
  p.sinke = 40;
  const std::string blanks = FormatDataFile(p);
  const auto nulFor = [&](std::string_view separators) {
    std::string bytes = blanks;
    // Starts behind the information line, whose blanks are text and whose carriage return has to
    // stay to end it.
    for (std::size_t i = kInfoEnd; i < bytes.size(); ++i)
      if (separators.find(bytes[i]) != std::string_view::npos) bytes[i] = '\0';
    return bytes;
  };
  for (const std::string& bytes : {nulFor(" "), nulFor("\r"), nulFor(" \r")}) {
    // Makes sure the replacement changed something; otherwise the load would only repeat the
    // ordinary case.
    ASSERT_NE(bytes, blanks);
    WriteFile("nul", bytes);
    // Back to the defaults, so that x1, vy2, fksrel and sinke can match again only by being read
    // from the file.
    SetDefaults();
    UseDirectory(dir);
    params.filnavn = "nul";
    ASSERT_TRUE(LoadDataFile());
    EXPECT_EQ(FormatDataFile(params), blanks);
  }
}

TEST_F(DataFileFormatTest, ShortFileLoadsWithZerosAndLowBitsOfIntegers) {
  // Integers too large for their field keep their low bits: 258 = 256 + 2 gives 2, 513 = 2 * 256 +
  // 1 gives 1, 300 = 256 + 44 gives 44, and 65537 = 65536 + 1 gives 1 in the 16-bit sinke.
  WriteFile("lav", "x\r1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 258 513 1 2 3 1 2 3 4 5 6 7 8 300 -1 65537");
  params.filnavn = "lav";
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.fmrk1, 2);
  EXPECT_EQ(params.fmrk2, 1);
  EXPECT_EQ(params.talfelt, 44);
  EXPECT_EQ(params.taldec, -1);
  EXPECT_EQ(params.sinke, 1);
  EXPECT_EQ(params.stopdata.t, 0.0_ext);  // the stop data are not part of a file
}

TEST_F(DataFileFormatTest, NameIsFoundIgnoringCase) {
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  params.filnavn = "VB3.000";
  EXPECT_TRUE(LoadDataFile());
}

struct Hostile {
  const char* what;
  int line;  // the line of the default file replaced by content; -1: content is the file
  std::string content;
};

class HostileFile : public DataFileFormatTest, public ::testing::WithParamInterface<Hostile> {};

// Builds the file's bytes from the default set with one line exchanged. It resets the global
// params on the way, so the caller must set up its own values afterwards.
std::string HostileBytes(const Hostile& h) {
  if (h.line < 0) return h.content;
  SetDefaults();
  std::vector<std::string> all = Lines(FormatDataFile(params));
  all[static_cast<std::size_t>(h.line)] = h.content;
  std::string bytes;
  // Joins with carriage returns between the lines and none after the last, as FormatDataFile
  // writes them.
  for (std::size_t i = 0; i < all.size(); ++i) bytes += all[i] + (i + 1 < all.size() ? "\r" : "");
  return bytes;
}

TEST_P(HostileFile, IsRefusedWithTheSetUnchanged) {
  WriteFile("fjendtlig", HostileBytes(GetParam()));
  SetDefaults();
  UseDirectory(dir);
  // Values that neither the defaults nor the file contain, so a load that stored part of the file
  // or reset the set before refusing would change the formatted text.
  params.x2 = 9.0_ext;
  params.info = "uroert";
  const std::string before = FormatDataFile(params);
  params.filnavn = "fjendtlig";
  EXPECT_FALSE(LoadDataFile()) << GetParam().what;
  EXPECT_EQ(FormatDataFile(params), before) << GetParam().what;
}

// 1.8E38 is just above the largest six-byte real, about 1.7E38, though a double would hold it;
// 1E400 is too large for a double as well. The strings with NUL are given their length, since a
// plain literal would end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileFile,
    ::testing::Values(Hostile{"real 1.8E38", 1, "1.8E38 0"}, Hostile{"real 1E400", 8, "0 1E400 0.01"},
                      Hostile{"real -1E400", 12, "0 -1E400"}, Hostile{"nan", 3, "nan 0"},
                      Hostile{"inf", 5, "inf 0"}, Hostile{"hexadecimal real", 10, "0x1p-4 1 1"},
                      Hostile{"dollar real", 2, "$10 0"}, Hostile{"garbage flags", 9, "ja nej 0 0 1"},
                      Hostile{"real as flag", 9, "1 1 0.5 0 1"}, Hostile{"comma", 11, "0,5 1 0"},
                      Hostile{"garbage", -1, "\x7f\x45LF\x02\x01\x01\rjunk\r\x80\x81"},
                      Hostile{"empty", -1, ""}, Hostile{"information only", -1, "bare tekst\r\n"},
                      Hostile{"NUL bytes", -1, std::string(300, '\0')},
                      Hostile{"NUL after the information", -1, std::string("info\r\0\0 \0\r", 10)}),
    [](const ::testing::TestParamInfo<Hostile>& info) {
      // googletest accepts only letters, digits and underscores in these names, and they must be
      // unique: "real 1E400" becomes real_1E400 and "real -1E400" becomes real__1E400.
      std::string name;
      for (const char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(DataFileFormatTest, MissingFileDirectoryAndFifoAreRefused) {
  const std::string before = FormatDataFile(params);
  params.filnavn = "findes.ikke";
  EXPECT_FALSE(LoadDataFile());
  std::filesystem::create_directory(dir + "/under");
  params.filnavn = "under";
  EXPECT_FALSE(LoadDataFile());
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  params.filnavn = "fifo";
  EXPECT_FALSE(LoadDataFile());  // refused without waiting for a writer
  // One comparison after all three refusals is enough, as a change made by any of them would still
  // show here.
  EXPECT_EQ(FormatDataFile(params), before);
}

TEST_F(DataFileFormatTest, SaveIntoAMissingDirectoryFailsAndLeavesNoFile) {
  // The directory is named but not created; the save must report it missing and must not make it.
  UseDirectory(dir + "/mangler");
  EXPECT_EQ(SaveDataFile(), platform::FileFault::DirectoryMissing);
  EXPECT_FALSE(std::filesystem::exists(dir + "/mangler"));
}

}  // namespace
}  // namespace threebody::test
