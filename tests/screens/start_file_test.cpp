// FILE of the command line as the data directory and file name the data-file screen keeps, and
// the numbers of the batch run's table as texts that read back as the same double.
#include "screens/start_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "screens/batch_run.h"

namespace screens {
namespace {

struct Case {
  std::string path;
  std::string bibliotek, filnavn;  // code page 865
  std::string why = {};            // a part of the refusal; empty when accepted
};

TEST(StartFileTest, PathsAsDirectoryAndName) {
  const std::string cwd = std::filesystem::current_path().string();
  // Longer than 65 characters as written, short relative to the working directory.
  std::string roundabout = cwd;
  while (roundabout.size() <= 70) roundabout += "/tests/..";
  const Case cases[] = {
      {"solsys.vbn", ".", "solsys.vbn"},
      {"vbndata/solsys.vbn", "vbndata", "solsys.vbn"},
      {"/tmp/a.vbn", "/tmp", "a.vbn"},
      {"/a.vbn", "/", "a.vbn"},
      {"\xc3\xa6" "bler/\xc3\xb8.vbn", "\x91" "bler", "\x9b.vbn"},  // æbler/ø.vbn
      {roundabout + "/vbndata/x.vbn", "vbndata", "x.vbn"},
      {"vbndata/", "", "", "ikke et filnavn"},
      {"vbndata/abcdefghijklmnop", "", "", "længere end datafilskærmens 15 tegn"},
      {std::string(66, 'm') + "/x.vbn", "", "", "længere end datafilskærmens 65 tegn"},
      {"d/\xe2\x82\xac.vbn", "", "", "tegn, som datafilskærmen ikke kan vise"},  // the euro sign
      {"a\\b/x.vbn", "", "", "omvendt skråstreg"},
  };
  for (const Case& c : cases) {
    StartFileName name;
    std::string why;
    const bool accepted = SplitStartFile(c.path, name, why);
    EXPECT_EQ(accepted, c.why.empty()) << c.path << ": " << why;
    if (!accepted) {
      EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
      EXPECT_EQ(why.rfind(c.path, 0), 0u) << "names the file: " << why;
      if (c.why != "ikke et filnavn") {
        EXPECT_NE(why.find("med --run gælder grænsen ikke"), std::string::npos) << why;
      }
      continue;
    }
    EXPECT_EQ(name.bibliotek, c.bibliotek) << c.path;
    EXPECT_EQ(name.filnavn, c.filnavn) << c.path;
  }
}

TEST(StartFileTest, NumbersReadBackAsTheSameDouble) {
  const double values[] = {0.0,
                           -0.0,
                           0.1,
                           1.0 / 3.0,
                           -4.442882938157709,
                           1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           2.9387358770557188e-39,  // the smallest six-byte real, 2^-128
                           123456789012345678.0};
  for (const double v : values) {
    std::string text;
    AppendNumber(text, v);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)),
              std::bit_cast<std::uint64_t>(v))
        << text;
  }
}

}  // namespace
}  // namespace screens
