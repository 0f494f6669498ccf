// vombern in a real terminal as a person uses it: a value edited on Data 2, saved into another
// data directory, the program left and started again, the file loaded, the value back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/tmux_driver.h"

namespace {

using e2e::TmuxSession;

// Gives each test its own temporary directory, which the program gets as working directory, so
// files saved by one test are never seen by another.
class VombernScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the name must be a writable array and not a string
    // literal.
    char name[] = "/tmp/vombern-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    work = name;
    std::filesystem::create_directory(work + "/vbndata");
    std::filesystem::create_directory(work + "/gemt");
  }
  void TearDown() override {
    // With the error_code overload a failed removal doesn't throw out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
  }

  e2e::TmuxOptions Options() const {
    e2e::TmuxOptions options;
    options.workdir = work;
    return options;
  }

  // Main menu "5", then "Nyt bibliotek" with the temporary directory.
  void OpenDataFilesIn(TmuxSession& s, const std::string& directory) {
    s.Type("5");
    ASSERT_TRUE(s.WaitFor("*** Datafiler for N vomber ***"));
    s.Type("4");
    ASSERT_TRUE(s.WaitFor("Bibliotek (max 65 tegn):"));
    s.Type(directory);
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor("Bibliotek: " + directory));
  }

  std::string work;
};

TEST_F(VombernScreens, EditedValueSurvivesSaveQuitAndLoad) {
  // An absolute path of 28 characters, well inside the 65 that the directory prompt takes.
  const std::string data = work + "/gemt";
  {
    // The block ends the first session before the file is read and the second program starts.
    TmuxSession s({VOMBERN_PATH}, Options());
    ASSERT_TRUE(s.Started());
    ASSERT_TRUE(s.WaitFor("*** N Vomber ***"));
    s.Type("3");
    ASSERT_TRUE(s.WaitFor("*** Data 2 for N Vomber ***"));
    s.Type("3");
    ASSERT_TRUE(s.WaitFor("*** Nye data for tid ***"));
    s.Type("2");
    ASSERT_TRUE(s.WaitFor("tstop ="));
    s.Type("123.5");
    s.Key("Enter");
    // The prompt has one space before the equals sign and the list has two, so this matches only
    // the list with the new value, shown with three decimals.
    ASSERT_TRUE(s.WaitFor("tstop  =    123.500"));
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor("<1>     Nye data for antal vomber"));
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor("<6>    Rafle med vomber"));
    OpenDataFilesIn(s, data);
    s.Type("2");
    ASSERT_TRUE(s.WaitFor("*** Gem datafil ***"));
    s.Type("e2e.vbn");
    s.Key("Enter");
    // The newline and seven spaces tie the match to a line that begins with the name; the name
    // further along a line doesn't count.
    ASSERT_TRUE(s.WaitFor("\n       e2e.vbn"));
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor("<6>    Rafle med vomber"));
    e2e::ExitWithYes(s);
  }
  std::ifstream saved(data + "/e2e.vbn", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
  // 123.5 is stored as 1.235 times 10 to the 2nd, with a leading space, 14 decimals and a
  // four-digit exponent.
  EXPECT_NE(bytes.find(" 1.23500000000000E+0002"), std::string::npos);
  EXPECT_EQ(bytes.find('\n'), std::string::npos);

  TmuxSession s({VOMBERN_PATH}, Options());
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor("*** N Vomber ***"));
  OpenDataFilesIn(s, data);
  s.Type("1");
  ASSERT_TRUE(s.WaitFor("*** Hent datafil ***"));
  s.Type("E2E.VBN");  // found ignoring case
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("E2E.VBN  Basisdata"));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("<6>    Rafle med vomber"));
  s.Type("3");
  ASSERT_TRUE(s.WaitFor("*** Data 2 for N Vomber ***"));
  // The value was typed only into the first process, so here it shows that the load worked.
  EXPECT_TRUE(s.WaitFor("2.       tstop  =    123.500"));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("<6>    Rafle med vomber"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("Vil du forlade programmet? (j/n)"));
  // Answering n must lead back to the menu; the second Escape then leaves with a capital J, so
  // both answers are covered.
  s.Type("n");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("<6>    Rafle med vomber"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("Vil du forlade programmet? (j/n)"));
  s.Type("J");
  s.Key("Enter");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST_F(VombernScreens, WithoutGraphicsItSaysSoAndEndsWithZero) {
  e2e::TmuxOptions options = e2e::TmuxOptions::Term("vt100");
  options.workdir = work;
  TmuxSession s({VOMBERN_PATH}, options);
  ASSERT_TRUE(s.Started());
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_TRUE(s.WaitFor("Graphics error:Graphics hardware not detected"));
  // Checked once the error text is on the screen, so a still empty screen can't make this pass.
  EXPECT_EQ(s.Capture().find("N Vomber"), std::string::npos);
}

}  // namespace
