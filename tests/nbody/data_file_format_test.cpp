// The vombern data-file format through SaveDataFile and LoadDataFile: the bytes of the default
// set, exact round trips, the reader's token rules, and hostile files refused whole.
#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include "nbody/data_files.h"
#include "data_dir_fixture.h"
#include "real6/extended.h"

namespace nbody::test {
namespace {

// Data sets pass through SaveDataFile, LoadDataFile and FormatDataFile in a temporary directory,
// and the tests compare the bytes written or the params read back. The global params holds the set
// itself as well as the directory and file name used to find it. SetDefaults resets those too, so
// a test that calls it must call UseDirectory again before loading from the temporary directory.
// Helpers that build file contents also call SetDefaults, so they have to run before a test sets
// up its own values.
class DataFileFormatTest : public DataDirTest {};

// Splits at carriage returns only. A text that ends in one gives a last empty entry, so the line
// count also tells whether the final line was terminated.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\r') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

constexpr const char* kZero = " 0.00000000000000E+0000";

// After the info line and N come four blocks of 14 lines, one line per body: positions, velocities
// and two blocks of single values. The flags therefore stand at index 2 + 4 * 14 = 58, and eight
// closing lines make 66.
TEST_F(DataFileFormatTest, DefaultSetSavesAsSixtySixLines) {
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  const std::string bytes = ReadFile("vbn.000");
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
  EXPECT_NE(bytes.back(), '\r');
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 66u);
  // The info text is written at its full width of 65: nine letters and 56 blanks.
  EXPECT_EQ(lines[0], "Basisdata" + std::string(56, ' '));
  EXPECT_EQ(lines[1], "14");
  EXPECT_EQ(lines[2], std::string(kZero) + " " + kZero);
  EXPECT_EQ(lines[3], " 1.00000000000000E+0000" + std::string(" ") + kZero);
  EXPECT_EQ(lines[16], std::string(kZero) + " " + kZero);
  EXPECT_EQ(lines[17], std::string(kZero) + "  6.28318530717661E+0000");
  EXPECT_EQ(lines[18], std::string(kZero) + "  4.44288293815771E+0000");
  EXPECT_EQ(lines[30], " 1.00000000000000E+0000");
  // The digits after the zeros belong to the format: 0.05 has no exact Real6 value, and the file
  // shows the stored one.
  EXPECT_EQ(lines[44], " 5.00000000000114E-0002");
  EXPECT_EQ(lines[58], "0 1");
  EXPECT_EQ(lines[59], std::string(kZero) + "  1.00000000000000E+0003  1.00000000000051E-0002");
  EXPECT_EQ(lines[60], "-2.00000000000000E+0001  2.00000000000000E+0001 -1.50000000000000E+0001");
  EXPECT_EQ(lines[61], " 7.50000000000000E-0001");
  EXPECT_EQ(lines[62], "10 3 0");
  EXPECT_EQ(lines[63], "-1.00000000000000E+0001  1.00000000000000E+0001");
  EXPECT_EQ(lines[64], "-2.00000000000000E+0000  2.00000000000000E+0000");
  EXPECT_EQ(lines[65], std::string(kZero) + "  1.00000000000000E+0000");
}

// Compares the values the file carries. Bodies beyond N are left out because they are not saved,
// and reals are compared by bits so that a last-place difference counts.
void ExpectSameSet(const NBodyParameters& a, const NBodyParameters& b) {
  EXPECT_EQ(a.N, b.N);
  EXPECT_EQ(a.info.view(), b.info.view());
  for (int k = 1; k <= a.N; ++k) {
    for (auto f : {&NBodyParameters::x, &NBodyParameters::y, &NBodyParameters::vx, &NBodyParameters::vy,
                   &NBodyParameters::m, &NBodyParameters::rmin})
      EXPECT_TRUE(SameBits((a.*f)[k], (b.*f)[k])) << k;
  }
  for (auto f : {&NBodyParameters::tstart, &NBodyParameters::tstop, &NBodyParameters::dt,
                 &NBodyParameters::xmin, &NBodyParameters::xmax, &NBodyParameters::ymin,
                 &NBodyParameters::fyx, &NBodyParameters::xrafmin, &NBodyParameters::xrafmax,
                 &NBodyParameters::vrafmin, &NBodyParameters::vrafmax, &NBodyParameters::mrafmin,
                 &NBodyParameters::mrafmax})
    EXPECT_TRUE(SameBits(a.*f, b.*f));
  EXPECT_EQ(a.fmrk, b.fmrk);
  EXPECT_EQ(a.fgraf, b.fgraf);
  EXPECT_EQ(a.talfelt, b.talfelt);
  EXPECT_EQ(a.taldec, b.taldec);
  EXPECT_EQ(a.sinke, b.sinke);
}

TEST_F(DataFileFormatTest, SaveAndLoadGiveTheSameReals) {
  params.N = 21;
  for (int k = 1; k <= MaxN; ++k) {
    // Repeating fractions, tiny and huge magnitudes and binary-inexact tenths test whether the
    // printed digits are enough to restore the same bits.
    params.x[k] = 1.0_ext / (3.0_ext * k);
    params.y[k] = -7.0e-30_ext * k;
    params.vx[k] = 2.0e37_ext / k;
    params.m[k] = 0.1_ext * k;
  }
  params.fmrk = 255;
  params.talfelt = -1;
  params.taldec = -7;
  params.sinke = 65535;
  params.dt = 3e-39_ext;
  params.info = "  skal ikke forsvinde";
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  const NBodyParameters saved = params;
  // Wiping the set first makes a field that the load skips show up as a default.
  SetDefaults();
  UseDirectory(dir);
  ASSERT_TRUE(LoadDataFile());
  NBodyParameters expected = saved;
  // The 21-character text comes back right-aligned in 65, behind 44 added blanks; its own two
  // leading blanks are kept.
  expected.info = std::string(65 - 21, ' ') + "  skal ikke forsvinde";
  ExpectSameSet(params, expected);
}

TEST_F(DataFileFormatTest, ShortFirstLineLoadsShortAndSavesRightAligned) {
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  std::string bytes = ReadFile("vbn.000");
  // The first line shrinks from 65 characters to 4, and the rest of the file stays as saved.
  bytes.replace(0, 65, "kort");
  WriteFile("vbn.000", bytes);
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.info.view(), "kort");
  // A second name sends the padded copy to its own file, where 61 blanks precede the four letters.
  params.filnavn = "igen.vbn";
  ASSERT_EQ(SaveDataFile(), platform::FileFault::None);
  EXPECT_EQ(Lines(ReadFile("igen.vbn"))[0], std::string(61, ' ') + "kort");
}

// Gives the first `lines` lines of the default file, each ended by a carriage return. It
// overwrites params with the defaults, and `lines` must not exceed the 66 that exist.
std::string DefaultFileUpTo(int lines) {
  SetDefaults();
  const std::vector<std::string> all = Lines(FormatDataFile(params));
  std::string bytes;
  for (int i = 0; i < lines; ++i) bytes += all[i] + "\r";
  return bytes;
}

TEST_F(DataFileFormatTest, FileEndingAfterFyxReadsTheRestAsZero) {
  // Index 61 holds fyx, so 62 lines end right after it.
  WriteFile("vbn.000", DefaultFileUpTo(62));
  UseDirectory(dir);
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.fyx, 0.75_ext);
  EXPECT_EQ(params.talfelt, 0);
  EXPECT_EQ(params.taldec, 0);
  EXPECT_EQ(params.sinke, 0);
  EXPECT_EQ(params.xrafmin, 0.0_ext);
  EXPECT_EQ(params.mrafmax, 0.0_ext);
}

TEST_F(DataFileFormatTest, CrLfAndCtrlZLoad) {
  std::string crlf;
  // This text is built before DefaultFileUpTo runs, because that call resets params and would lose
  // the 4.5.
  SetDefaults();
  params.x[3] = 4.5_ext;
  for (char c : FormatDataFile(params)) {
    crlf += c;
    if (c == '\r') crlf += '\n';
  }
  WriteFile("crlf.vbn", crlf);
  // Sixty lines end with the time values. The 1 after the Ctrl-Z would become xmin if reading went
  // on past it, and the check for 0 rules that out.
  WriteFile("ctrlz.vbn", DefaultFileUpTo(60) + "\x1a" + "1 2 3 nonsense");
  SetDefaults();
  UseDirectory(dir);
  params.filnavn = "crlf.vbn";
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.x[3], 4.5_ext);
  EXPECT_EQ(params.mrafmax, 1.0_ext);
  UseDirectory(dir);
  params.filnavn = "ctrlz.vbn";
  ASSERT_TRUE(LoadDataFile());
  EXPECT_TRUE(SameBits(params.dt, Real6(0.01_ext)));
  EXPECT_EQ(params.xmin, 0.0_ext);
  EXPECT_EQ(params.talfelt, 0);
}

TEST_F(DataFileFormatTest, FileEndingEarlyAfterAValidNLoadsWithZeros) {
  // The file holds the info text, N and the position of body 1. Values missing for bodies 2 and 3
  // and for the closing fields read as zero.
  WriteFile("kort.vbn", "tre\r3\r 1.5 -2.5\r");
  params.filnavn = "kort.vbn";
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.info.view(), "tre");
  EXPECT_EQ(params.N, 3);
  EXPECT_EQ(params.x[1], 1.5_ext);
  EXPECT_EQ(params.y[1], -2.5_ext);
  EXPECT_EQ(params.x[2], 0.0_ext);
  EXPECT_EQ(params.rmin[3], 0.0_ext);
  EXPECT_EQ(params.tstop, 0.0_ext);
  EXPECT_EQ(params.x[4], 3.0_ext);  // beyond N: untouched
}

TEST_F(DataFileFormatTest, NameIsFoundIgnoringCase) {
  WriteFile("VBN.007", "stor\r2\r");
  params.filnavn = "vbn.007";
  ASSERT_TRUE(LoadDataFile());
  EXPECT_EQ(params.N, 2);
}

// A hostile file: the default file with one line replaced, or raw bytes (line -1).
struct Hostile {
  // Also becomes the test's name, so two entries must still differ after punctuation is replaced
  // by underscores.
  const char* what;
  int line;
  std::string content;
};

class HostileFile : public DataFileFormatTest, public ::testing::WithParamInterface<Hostile> {};

// Resets params to build the default text. No carriage return follows the last line, just as in a
// saved file, so only the chosen line differs.
std::string HostileBytes(const Hostile& h) {
  if (h.line < 0) return h.content;
  SetDefaults();
  std::vector<std::string> all = Lines(FormatDataFile(params));
  all[static_cast<std::size_t>(h.line)] = h.content;
  std::string bytes;
  for (std::size_t i = 0; i < all.size(); ++i) bytes += all[i] + (i + 1 < all.size() ? "\r" : "");
  return bytes;
}

TEST_P(HostileFile, IsRefusedWithTheSetUnchanged) {
  WriteFile("fjendtlig", HostileBytes(GetParam()));
  SetDefaults();
  UseDirectory(dir);
  // A body value and an info text unlike the defaults let the comparison catch a reset as well as
  // a partly applied load. The entry with -1E400 on the last line matters most here: the lines
  // before it read well, yet none of them may take effect.
  params.x[2] = 9.0_ext;
  params.info = "uroert";
  const std::string before = FormatDataFile(params);
  params.filnavn = "fjendtlig";
  EXPECT_FALSE(LoadDataFile()) << GetParam().what;
  params.filnavn = "vbn.000";
  EXPECT_EQ(FormatDataFile(params), before) << GetParam().what;
}

// 257 would shrink to 1 in a byte, and 1.8E38 lies just above the largest Real6. The last entry
// gives its length because it contains NULs, which would otherwise end the string early; the 10
// counts the literal's own terminator.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileFile,
    ::testing::Values(Hostile{"N 0", 1, "0"}, Hostile{"N 22", 1, "22"}, Hostile{"N -1", 1, "-1"},
                      Hostile{"N 2.5", 1, "2.5"}, Hostile{"N 257", 1, "257"},
                      Hostile{"N huge", 1, "99999999999"}, Hostile{"real 1.8E38", 5, "1.8E38 0"},
                      Hostile{"real 1E400", 59, "0 1E400 0.01"}, Hostile{"real -1E400", 65, "0 -1E400"},
                      Hostile{"nan", 3, "nan 0"}, Hostile{"inf", 3, "inf 0"},
                      Hostile{"hexadecimal real", 44, "0x1p-4"}, Hostile{"dollar real", 44, "$10"},
                      Hostile{"garbage flags", 58, "ja nej"},
                      Hostile{"garbage", -1, "\x7f\x45LF\x02\x01\x01\rjunk\r\x80\x81"},
                      Hostile{"empty", -1, ""}, Hostile{"NUL bytes", -1, std::string(300, '\0')},
                      Hostile{"NUL for N", -1, std::string("info\r\0\0\0\r", 10)}),
    [](const ::testing::TestParamInfo<Hostile>& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "N -1" becomes N__1. The cast
      // is needed because isalnum is undefined for negative char values.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(DataFileFormatTest, MissingFileDirectoryAndFifoAreRefused) {
  const std::string before = FormatDataFile(params);
  params.filnavn = "findes.ikke";
  EXPECT_FALSE(LoadDataFile());
  std::filesystem::create_directory(dir + "/under");
  params.filnavn = "under";
  EXPECT_FALSE(LoadDataFile());
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
  // opened it would hang the test.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  params.filnavn = "fifo";
  EXPECT_FALSE(LoadDataFile());  // refused without waiting for a writer
  params.filnavn = "vbn.000";
  EXPECT_EQ(FormatDataFile(params), before);
}

TEST_F(DataFileFormatTest, SaveIntoAMissingDirectoryFailsAndLeavesNoFile) {
  UseDirectory(dir + "/mangler");
  EXPECT_EQ(SaveDataFile(), platform::FileFault::DirectoryMissing);
  // The save must not create the missing directory either.
  EXPECT_FALSE(std::filesystem::exists(dir + "/mangler"));
}

}  // namespace
}  // namespace nbody::test
