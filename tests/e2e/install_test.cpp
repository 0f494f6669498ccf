// The install as a teacher meets it: cmake --install into a fresh prefix puts every part in its
// place; the installed program, started with an empty home in an empty folder, lists the
// shipped examples in the user's own data folder and saves there; and the Debian package CPack
// builds holds the same parts and names the libraries the programs need.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tmux_driver.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunCommand;
using e2e::TmuxSession;

// Every part of the install, relative to the prefix (or to the package's /usr).
const std::vector<std::string> kParts = {
    "bin/vombern",
    "bin/vomber3",
    "share/man/man1/vombern.1.gz",
    "share/man/man1/vomber3.1.gz",
    "share/doc/vomber/copyright",
    "share/doc/vomber/ORVELIN.DOC",
    "share/doc/vomber/VOMBERN.DOC",
    "share/doc/vomber/VOMBER3.DOC",
    "share/doc/vomber/guide.md",
    "share/doc/vomber/examples.md",
    "share/vomber/vbndata/solsys.vbn",
    "share/vomber/vbndata/kepler16.vbn",
    "share/vomber/vb3data/maane.vb3",
    "share/vomber/vb3data/pythagor.vb3",
    "share/applications/vombern.desktop",
    "share/applications/vomber3.desktop",
    "share/icons/hicolor/scalable/apps/vomber.svg",
};

// Each test gets its own install under its own temporary root, so tests cannot see one another's
// files. The prefix sits one level down, in root/usr, which leaves room beside it for the home and
// work folders some tests make; removing root clears them all.
class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the template has to be a writable array and not
    // a pointer to a literal.
    char name[] = "/tmp/vomber-inst-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    // Set before the install runs: if that fails, gtest skips the test body but still calls
    // TearDown, which then finds the half-filled folder through root.
    root = name;
    prefix = root + "/usr";
    ASSERT_EQ(RunCommand({"cmake", "--install", VOMBER_BINARY_DIR, "--prefix", prefix}), 0);
  }
  void TearDown() override {
    // The overload taking an error_code does not throw for file system errors, so a folder that
    // cannot be removed does not change the test's result.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string root, prefix;
};

TEST_F(Install, PutsEveryPartInItsPlace) {
  // EXPECT rather than ASSERT, so one run names all the missing parts.
  for (const std::string& part : kParts) EXPECT_TRUE(fs::exists(prefix + "/" + part)) << part;
}

// The desktop entries start the whole program in its window, with no terminal, and are valid.
TEST_F(Install, DesktopEntriesOpenTheWindowAndAreValid) {
  for (const std::string program : {"vombern", "vomber3"}) {
    const std::string path = prefix + "/share/applications/" + program + ".desktop";
    std::string entry;
    ASSERT_EQ(RunCommand({"cat", path}, &entry), 0);
    // The newlines on both sides make this match a whole line, so a longer key or value that
    // merely contains the text does not count.
    EXPECT_NE(entry.find("\nTerminal=false\n"), std::string::npos) << program;
    EXPECT_NE(entry.find("\nExec=" + program + " --window\n"), std::string::npos) << program;
    std::string said;
    const int rc = RunCommand({"desktop-file-validate", path}, &said);
    // 127 is the shell's usual code for a command not found. FAIL and GTEST_SKIP both return from
    // the test, so without the tool the loop ends at the first program.
    if (rc == 127 || rc < 0) {
      if (std::getenv("CI")) FAIL() << "desktop-file-validate is not installed";
      GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    EXPECT_EQ(rc, 0) << said;
    // The validator can print hints and still exit with 0, so its output is checked apart from the
    // exit code.
    EXPECT_EQ(said, "") << "not even a hint";
  }
}

// The man pages compressed as Debian wants them (gzip -9, no name or time inside), each the
// page in docs/ byte for byte; the copyright file names the work.
TEST_F(Install, ManPagesAreGzippedAndTheCopyrightIsThere) {
  for (const std::string page : {"vombern.1", "vomber3.1"}) {
    const std::string gz = prefix + "/share/man/man1/" + page + ".gz";
    std::string unpacked, source, header;
    ASSERT_EQ(RunCommand({"gzip", "-dc", gz}, &unpacked), 0) << page;
    ASSERT_EQ(RunCommand({"cat", std::string(VOMBER_SOURCE_DIR) + "/docs/" + page}, &source), 0);
    EXPECT_EQ(unpacked, source) << page;
    ASSERT_EQ(RunCommand({"head", "-c", "10", gz}, &header), 0);
    ASSERT_EQ(header.size(), 10u);
    // The fixed gzip header is ten bytes: byte 3 holds the flags, with 0x08 for a stored file
    // name, bytes 4 to 7 the time, and byte 8 is 2 for the strongest compression. The cast matters
    // because char may be signed.
    EXPECT_EQ(static_cast<unsigned char>(header[3]) & 0x08, 0) << page << ": a name inside";
    EXPECT_EQ(header.substr(4, 4), std::string(4, '\0')) << page << ": a time inside";
    EXPECT_EQ(static_cast<unsigned char>(header[8]), 2) << page << ": not the best compression";
  }
  std::string copyright;
  ASSERT_EQ(RunCommand({"cat", prefix + "/share/doc/vomber/copyright"}, &copyright), 0);
  // rfind with position 0 can match only at the very start, so the result is 0 or npos.
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("\nUpstream-Name: vomber\n"), std::string::npos);
  EXPECT_NE(copyright.find("\nFiles: *\n"), std::string::npos);
}

TEST_F(Install, ProgramInAnEmptyFolderWorksInTheUsersDataFolder) {
  const std::string home = root + "/home", work = root + "/work";
  fs::create_directories(home);
  fs::create_directories(work);
  // The test never creates this folder; the program has to. It is the XDG default below HOME,
  // which applies because an empty XDG_DATA_HOME counts as unset.
  const std::string folder = home + "/.local/share/vomber/vbndata";
  e2e::TmuxOptions options;
  options.workdir = work;
  // Both variables are overridden so that the tester's own data folder is neither read nor
  // written.
  options.Env("HOME", home).Env("XDG_DATA_HOME", "");
  TmuxSession s({prefix + "/bin/vombern"}, options);
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor("*** N Vomber ***"));
  // Each key is sent only after the screen it belongs to has appeared; typed earlier, it could act
  // on the previous screen.
  s.Type("5");
  ASSERT_TRUE(s.WaitFor("Bibliotek: " + folder));
  ASSERT_TRUE(s.WaitFor("solsys.vbn"));
  EXPECT_TRUE(s.WaitFor("kepler16.vbn"));
  s.Type("2");
  ASSERT_TRUE(s.WaitFor("*** Gem datafil ***"));
  s.Type("mine.vbn");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("mine.vbn  "));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("<6>    Rafle med vomber"));
  e2e::ExitWithYes(s);
  EXPECT_TRUE(fs::exists(folder + "/mine.vbn"));
  // The prefix is writable here, unlike a system-wide install, so a save beside the shipped
  // examples would succeed unnoticed without this check.
  EXPECT_FALSE(fs::exists(prefix + "/share/vomber/vbndata/mine.vbn"));
  EXPECT_TRUE(fs::is_empty(work)) << "nothing lands in the folder it was started in";
}

TEST_F(Install, Vomber3FindsItsExamplesToo) {
  const std::string home = root + "/home", work = root + "/work";
  fs::create_directories(home);
  fs::create_directories(work);
  e2e::TmuxOptions options;
  options.workdir = work;
  options.Env("HOME", home).Env("XDG_DATA_HOME", "");
  TmuxSession s({prefix + "/bin/vomber3"}, options);
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.WaitFor("*** 3 Vomber ***"));
  s.Type("5");
  ASSERT_TRUE(s.WaitFor("Bibliotek: " + home + "/.local/share/vomber/vb3data"));
  ASSERT_TRUE(s.WaitFor("pythagor.vb3"));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("<5>    Datafiler"));
  e2e::ExitWithYes(s);
}

TEST(Package, DebianPackageHoldsEveryPartAndNamesItsLibraries) {
  char name[] = "/tmp/vomber-deb-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string out = name;
  ASSERT_EQ(RunCommand({"cpack", "-G", "DEB", "-B", out, "--config",
                        std::string(VOMBER_BINARY_DIR) + "/CPackConfig.cmake"}),
            0);
  std::string deb;
  // The package is found by its extension, so the test does not depend on the version or
  // architecture in its file name.
  for (const auto& entry : fs::directory_iterator(out))
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  ASSERT_FALSE(deb.empty());
  std::string contents, depends;
  ASSERT_EQ(RunCommand({"dpkg-deb", "-c", deb}, &contents), 0);
  // The listing ends each line with the path, so "bin/vombern" is sought as "./usr/bin/vombern"
  // plus a newline. The newline keeps longer names that begin the same way from matching.
  for (const std::string& part : kParts)
    EXPECT_NE(contents.find("./usr/" + part + "\n"), std::string::npos) << part;
  ASSERT_EQ(RunCommand({"dpkg-deb", "-f", deb, "Depends"}, &depends), 0);
  // Only the stems are sought, since Debian adds version suffixes to library package names, as in
  // libstdc++6.
  for (const char* library : {"libsdl2", "libncursesw", "libstdc++"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  std::error_code ignored;
  fs::remove_all(out, ignored);
}

}  // namespace
