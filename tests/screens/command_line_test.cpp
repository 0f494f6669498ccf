// The command line of both programs: a table of argument lists with what each asks for or why it
// is refused, and the texts of --help and --version.
#include "screens/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace screens {
namespace {

using Action = CommandLine::Action;

// One row of the table: the arguments, then what ParseCommandLine must give for them. Rows are
// filled by position, and a column left out keeps its default, which is then the value expected.
// The four strings share a type, so changing their order still compiles but moves the expectations
// of rows to other fields.
struct Case {
  std::vector<std::string_view> args;
  Action action;
  std::string file = {}, save = {}, csv = {}, png = {};
  // A row that gives no --every expects 1. Rows that need a later column must write this 1 out to
  // reach it.
  std::uint64_t every = 1;
  // Compared on Error rows only. Each of them needs a text here, since an empty one is found in
  // every message.
  std::string error = {};  // a part of the message
  // Empty means no --tempo was given, which is not the same as 0.0, the value "--tempo fri" gives.
  std::optional<double> tempo = {};
};

// Several rows stand in pairs around a limit: 18446744073709551615 is 2^64 - 1, the largest
// std::uint64_t, and is accepted, while 99999999999999999999 is beyond it and is refused. "-" is
// taken by --csv but refused by --save and --png. A decimal comma reads as a point, so "0,1" gives
// 0.1.
const Case kCases[] = {
    {{}, Action::Interactive},
    {{"solsys.vbn"}, Action::Interactive, "solsys.vbn"},
    {{"--help"}, Action::Help},
    {{"-h"}, Action::Help},
    {{"--run", "--help", "--bogus"}, Action::Help},  // answered before what follows
    {{"--version"}, Action::Version},
    {{"--run"}, Action::Batch},
    {{"--run", "a.vbn", "--save", "b.vbn"}, Action::Batch, "a.vbn", "b.vbn"},
    {{"--save=b.vbn", "--run", "a.vbn"}, Action::Batch, "a.vbn", "b.vbn"},
    {{"--run", "--csv", "-", "--every", "100"}, Action::Batch, "", "", "-", "", 100},
    {{"--run", "--csv=t.csv", "--every=18446744073709551615"},
     Action::Batch, "", "", "t.csv", "", 18446744073709551615u},
    {{"--run", "--png", "p.png", "--", "--odd.vbn"}, Action::Batch, "--odd.vbn", "", "", "p.png"},
    {{"--bogus"}, Action::Error, "", "", "", "", 1, "ukendt tilvalg '--bogus'"},
    {{"-x"}, Action::Error, "", "", "", "", 1, "ukendt tilvalg '-x'"},
    {{"--run=1"}, Action::Error, "", "", "", "", 1, "ukendt tilvalg '--run=1'"},
    {{"a.vbn", "b.vbn"}, Action::Error, "", "", "", "", 1, "kun én FILE"},
    {{"--run", "--save"}, Action::Error, "", "", "", "", 1, "--save mangler sin værdi"},
    {{"--run", "--save="}, Action::Error, "", "", "", "", 1, "--save kræver et filnavn"},
    {{"--run", "--save", "-"}, Action::Error, "", "", "", "", 1, "stdout"},
    {{"--run", "--png", "-"}, Action::Error, "", "", "", "", 1, "stdout"},
    {{"--save", "b.vbn"}, Action::Error, "", "", "", "", 1, "--save kræver --run"},
    {{"--csv", "-"}, Action::Error, "", "", "", "", 1, "--csv kræver --run"},
    {{"--png", "p.png", "a.vbn"}, Action::Error, "", "", "", "", 1, "--png kræver --run"},
    {{"--run", "--every", "5"}, Action::Error, "", "", "", "", 1, "--every kræver --csv"},
    {{"--run", "--csv", "-", "--every", "0"}, Action::Error, "", "", "", "", 1, "ikke '0'"},
    {{"--run", "--csv", "-", "--every", "-3"}, Action::Error, "", "", "", "", 1, "ikke '-3'"},
    {{"--run", "--csv", "-", "--every", "2x"}, Action::Error, "", "", "", "", 1, "ikke '2x'"},
    {{"--run", "--csv", "-", "--every", "99999999999999999999"},
     Action::Error, "", "", "", "", 1, "ikke '99999999999999999999'"},
    {{"--run", "--save", "o", "--png", "o"}, Action::Error, "", "", "", "", 1, "samme fil: o"},
    {{""}, Action::Error, "", "", "", "", 1, "FILE er tom"},
    {{"--tempo", "0.5", "k.vbn"}, Action::Interactive, "k.vbn", "", "", "", 1, "", 0.5},
    {{"--tempo=0,1"}, Action::Interactive, "", "", "", "", 1, "", 0.1},
    {{"--tempo", "fri"}, Action::Interactive, "", "", "", "", 1, "", 0.0},
    {{"--tempo", "0"}, Action::Error, "", "", "", "", 1, "ikke '0'"},
    {{"--tempo", "hurtig"}, Action::Error, "", "", "", "", 1, "ikke 'hurtig'"},
    {{"--tempo"}, Action::Error, "", "", "", "", 1, "--tempo mangler sin værdi"},
    {{"--run", "--tempo", "1"}, Action::Error, "", "", "", "", 1, "ikke --run"},
};

TEST(CommandLineTest, ArgumentListsAndWhatTheyAskFor) {
  for (const Case& c : kCases) {
    std::string shown;
    // Brackets keep the arguments apart in a failure text: {"--run", "--save="} shows as
    // [--run][--save=], and a single empty argument as [].
    for (std::string_view a : c.args) shown += "[" + std::string(a) + "]";
    const CommandLine cl = ParseCommandLine(c.args);
    // The parser's own message is printed too, so a row that should be accepted but is refused
    // tells why.
    EXPECT_EQ(cl.action, c.action) << shown << " " << cl.error;
    // A refused command line is judged by its message alone; the continue leaves its other fields
    // uncompared.
    if (c.action == Action::Error) {
      EXPECT_NE(cl.error.find(c.error), std::string::npos) << shown << ": " << cl.error;
      // UsageErrorLine sets the message inside a single line and ends that itself, so a newline
      // here would split the output.
      EXPECT_EQ(cl.error.find('\n'), std::string::npos) << shown;
      continue;
    }
    EXPECT_EQ(cl.file, c.file) << shown;
    EXPECT_EQ(cl.save, c.save) << shown;
    EXPECT_EQ(cl.csv, c.csv) << shown;
    EXPECT_EQ(cl.png, c.png) << shown;
    EXPECT_EQ(cl.every, c.every) << shown;
    // Compares the optionals whole: an empty one differs from one holding 0.0, and a held number
    // must be exactly the same double.
    EXPECT_EQ(cl.tempo, c.tempo) << shown;
  }
}

TEST(CommandLineTest, HelpNamesEveryOption) {
  for (std::string_view program : {"vombern", "vomber3"}) {
    const std::string help = UsageText(program);
    // With start position 0, rfind can match only at the beginning, so 0 means the help opens with
    // this line; a match further down gives npos.
    EXPECT_EQ(help.rfind("Brug: " + std::string(program) + " [TILVALG...] [FILE]\n", 0), 0u);
    for (const char* option : {"--run", "--save", "--csv", "--every", "--png", "--help",
                               "--version", "--tempo", "xargs -P", "F12", "Skift+F12", "F11",
                               "PgUp", "Ctrl+F11"})
      EXPECT_NE(help.find(option), std::string::npos) << program << " " << option;
  }
  // The two programs' help texts differ: the turning frame is named for vomber3 and must be absent
  // for vombern.
  EXPECT_NE(UsageText("vomber3").find("drejende KS"), std::string::npos);
  EXPECT_EQ(UsageText("vombern").find("drejende KS"), std::string::npos);
}

TEST(CommandLineTest, VersionAndErrorAreOneLineEach) {
  EXPECT_EQ(VersionText("vomber3"), std::string("vomber3 ") + VOMBER_VERSION + "\n");
  EXPECT_EQ(UsageErrorLine("vombern", "ukendt tilvalg '-x'"),
            "vombern: ukendt tilvalg '-x' (se vombern --help)\n");
}

// --window anywhere before the options end, with the menus only; after "--" it is a FILE.
TEST(CommandLineTest, WindowAnywhereWithTheMenus) {
  // A table of its own, so the rows above need no window column.
  struct WindowCase {
    std::vector<std::string_view> args;
    Action action;
    bool window;
    std::string file;
  };
  // The last two rows fix the limits: after "--" the same word becomes the file and window stays
  // false, and together with --run it is refused.
  const WindowCase cases[] = {
      {{"--window"}, Action::Interactive, true, ""},
      {{"kepler.vbn", "--window"}, Action::Interactive, true, "kepler.vbn"},
      {{"--window", "kepler.vbn"}, Action::Interactive, true, "kepler.vbn"},
      {{"kepler.vbn"}, Action::Interactive, false, "kepler.vbn"},
      {{"--", "--window"}, Action::Interactive, false, "--window"},
      {{"--run", "--window"}, Action::Error, true, ""},
  };
  for (const WindowCase& c : cases) {
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.action, c.action) << cl.error;
    // As in the large table, a refused row ends here, so its window and file columns are not
    // compared.
    if (c.action == Action::Error) {
      EXPECT_NE(cl.error.find("--window"), std::string::npos) << cl.error;
      continue;
    }
    EXPECT_EQ(cl.window, c.window);
    EXPECT_EQ(cl.file, c.file);
  }
  EXPECT_NE(UsageText("vombern").find("--window"), std::string::npos);
}

}  // namespace
}  // namespace screens
