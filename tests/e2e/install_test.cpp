// The install as a teacher meets it: cmake --install into a fresh prefix puts every part in its
// place, the repository's examples alone among them; the installed program, started with an
// empty home in an empty folder, lists the shipped examples in the user's own data folder and
// saves there; ./install into a fresh home keeps the user's files when run again and when
// removed, and the guides' batch run works from the home folder; the desktop files pass their
// validators; and the Debian package CPack builds holds the same parts, names the libraries the
// programs need, passes lintian and is the same bytes when built again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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
    "share/doc/vomber/changelog.gz",
    "share/doc/vomber/ORVELIN.DOC",
    "share/doc/vomber/VOMBERN.DOC",
    "share/doc/vomber/VOMBER3.DOC",
    "share/doc/vomber/guide.md",
    "share/doc/vomber/examples.md",
    "share/vomber/examples/vbndata/solsys.vbn",
    "share/vomber/examples/vbndata/kepler16.vbn",
    "share/vomber/examples/vb3data/maane.vb3",
    "share/vomber/examples/vb3data/pythagor.vb3",
    "share/applications/vombern.desktop",
    "share/applications/vomber3.desktop",
    "share/mime/packages/vomber.xml",
    "share/metainfo/invalid.vomber.vombern.metainfo.xml",
    "share/metainfo/invalid.vomber.vomber3.metainfo.xml",
    "share/icons/hicolor/scalable/apps/vomber.svg",
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every regular file below folder, relative to it.
std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

// The first of tools that is not installed; empty when all are.
std::string MissingTool(const std::vector<std::string>& tools) {
  for (const std::string& tool : tools)
    if (RunCommand({"sh", "-c", "command -v \"$0\"", tool}) != 0) return tool;
  return {};
}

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

// The desktop entries start the whole program in its window, with no terminal, by the absolute
// path under the prefix (whose bin need not be on the desktop's PATH), open a double-clicked
// data file of their MIME type, and pass desktop-file-validate; the metainfo passes appstreamcli.
TEST_F(Install, DesktopFilesOpenTheDataFilesAndAreValid) {
  const std::pair<std::string, std::string> programs[] = {{"vombern", "application/x-vombern"},
                                                          {"vomber3", "application/x-vomber3"}};
  if (const std::string missing = MissingTool({"desktop-file-validate", "appstreamcli"}); !missing.empty()) {
    if (std::getenv("CI")) FAIL() << missing << " is not installed";
    GTEST_SKIP() << missing << " is not installed";
  }
  const std::string mime = ReadFile(prefix + "/share/mime/packages/vomber.xml");
  for (const auto& [program, type] : programs) {
    const std::string path = prefix + "/share/applications/" + program + ".desktop";
    const std::string entry = ReadFile(path);
    EXPECT_NE(entry.find("\nTerminal=false\n"), std::string::npos) << program;
    EXPECT_NE(entry.find("\nExec=" + prefix + "/bin/" + program + " --window %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=" + type + ";\n"), std::string::npos) << entry;
    EXPECT_NE(mime.find("<mime-type type=\"" + type + "\">"), std::string::npos) << type;
    std::string said;
    EXPECT_EQ(RunCommand({"desktop-file-validate", path}, &said), 0) << said;
    EXPECT_EQ(said, "") << "not even a hint";
    const std::string metainfo = prefix + "/share/metainfo/invalid.vomber." + program + ".metainfo.xml";
    EXPECT_EQ(RunCommand({"appstreamcli", "validate", "--no-net", metainfo}, &said), 0) << said;
  }
  EXPECT_NE(mime.find("<glob pattern=\"*.vbn\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.vb3\"/>"), std::string::npos);
}

// The examples are the repository's own files and nothing else that lies in the folders.
TEST_F(Install, ShipsOnlyTheRepositorysExamples) {
  std::string tracked;
  if (RunCommand({"git", "-C", VOMBER_SOURCE_DIR, "ls-files", "--", "vbndata", "vb3data"}, &tracked) != 0)
    GTEST_SKIP() << "not a git checkout";
  std::set<std::string> expected;
  std::istringstream lines(tracked);
  for (std::string line; std::getline(lines, line);) expected.insert(line);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(FilesBelow(prefix + "/share/vomber/examples"), expected);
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

// The batch commands the guides, the README and the man pages write ("vombern --run ..." at the
// start of a line or of a code span; not the sweeps over the reader's own files), each as
// written, and the outputs it names.
std::vector<std::vector<std::string>> GuidesBatchCommands() {
  std::vector<std::vector<std::string>> commands;
  for (const char* document : {"docs/ORVELIN.DOC", "docs/VOMBERN.DOC", "docs/VOMBER3.DOC", "docs/guide.md",
                               "README.md", "docs/vombern.1", "docs/vomber3.1"}) {
    std::istringstream lines(ReadFile(std::string(VOMBER_SOURCE_DIR) + "/" + document));
    for (std::string line; std::getline(lines, line);) {
      for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
      for (const std::string program : {"vombern --run", "vomber3 --run"}) {
        for (std::size_t at = line.find(program); at != std::string::npos; at = line.find(program, at + 1)) {
          const std::string before = line.substr(0, at);
          if (!(before.find_first_not_of(' ') == std::string::npos || before.back() == '`')) continue;
          std::string text = line.substr(at, std::min(line.find('`', at), line.find("  ", at)) - at);
          if (text.find_first_of("{}$*|\"") != std::string::npos) continue;
          std::vector<std::string> words;
          std::istringstream split(text);
          for (std::string word; split >> word;) words.push_back(word);
          commands.push_back(words);
        }
      }
    }
  }
  return commands;
}

TEST_F(Install, EveryBatchCommandOfTheGuidesWorksFromTheHomeFolder) {
  const std::string home = root + "/home";
  fs::create_directories(home);
  const auto commands = GuidesBatchCommands();
  EXPECT_GE(commands.size(), 8u) << "the guides' commands were not found";
  for (std::vector<std::string> command : commands) {
    std::string shown;
    for (const std::string& word : command) shown += word + " ";
    command[0] = prefix + "/bin/" + command[0];
    command.insert(command.begin(), {"env", "-C", home, "HOME=" + home, "XDG_DATA_HOME="});
    EXPECT_EQ(RunCommand(command), 0) << shown;
    for (std::size_t k = 1; k + 1 < command.size(); ++k) {
      const bool output = command[k] == "--csv" || command[k] == "--png" || command[k] == "--save";
      if (output && command[k + 1] != "-") {
        EXPECT_TRUE(fs::exists(home + "/" + command[k + 1])) << shown;
      }
    }
  }
}

// ./install into a fresh home and the user's files there: a batch run as the guides write it
// from the home folder, a changed example and a new file in the data folder survive installing
// again and --uninstall, which removes every file the install made and nothing else.
TEST(InstallScript, KeepsTheUsersFilesAndRemovesWhatItInstalled) {
  char name[] = "/tmp/vomber-home-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string home = name, prefix = home + "/.local", folder = prefix + "/share/vomber/vbndata";
  const std::string script = std::string(VOMBER_SOURCE_DIR) + "/install";
  const std::vector<std::string> env = {"env", "-C", home, "HOME=" + home, "XDG_DATA_HOME=",
                                        std::string("VOMBER_BUILD_DIR=") + VOMBER_BINARY_DIR};
  auto run = [&](std::vector<std::string> command) {
    command.insert(command.begin(), env.begin(), env.end());
    return RunCommand(command);
  };
  ASSERT_EQ(run({script}), 0);
  ASSERT_EQ(run({prefix + "/bin/vombern", "--run", "--csv", "kepler.csv", "kepler.vbn"}), 0);
  const std::string table = ReadFile(home + "/kepler.csv");
  EXPECT_EQ(table.substr(0, table.find('\n')), "t,x1,y1,vx1,vy1,x2,y2,vx2,vy2,deps/eps0");
  ASSERT_TRUE(fs::exists(folder + "/kepler.vbn")) << "the run seeded the data folder";
  std::ofstream(folder + "/kepler.vbn") << "changed";
  std::ofstream(folder + "/mine.vbn") << "mine";

  ASSERT_EQ(run({script}), 0);
  EXPECT_EQ(ReadFile(folder + "/kepler.vbn"), "changed");
  EXPECT_EQ(ReadFile(folder + "/mine.vbn"), "mine");
  const std::string manifest = ReadFile(prefix + "/share/vomber/installed");
  ASSERT_NE(manifest.find(prefix + "/bin/vombern\n"), std::string::npos) << manifest;
  EXPECT_EQ(manifest.find(folder), std::string::npos) << "the data folder is the user's";

  const std::set<std::string> users = FilesBelow(folder);
  ASSERT_EQ(run({script, "--uninstall"}), 0);
  std::istringstream listed(manifest);
  for (std::string file; std::getline(listed, file);) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_EQ(FilesBelow(folder), users);
  EXPECT_EQ(ReadFile(folder + "/kepler.vbn"), "changed");
  std::set<std::string> left = FilesBelow(home);
  std::erase_if(left, [](const std::string& file) { return file.starts_with(".local/share/vomber/vbndata/"); });
  EXPECT_EQ(left, std::set<std::string>{"kepler.csv"}) << "nothing of the install is left";
  std::error_code ignored;
  fs::remove_all(home, ignored);
}

// The package from the build, twice with SOURCE_DATE_EPOCH unset: the same bytes (the last
// commit's time), every part, the libraries, no manifest of its own, lintian without an error or
// a warning.
TEST(Package, DebianPackageHoldsEveryPartAndPassesLintian) {
  char name[] = "/tmp/vomber-deb-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string out = name;
  unsetenv("SOURCE_DATE_EPOCH");
  std::string debs[2];
  for (int k = 0; k < 2; ++k) {
    const std::string dir = out + "/" + std::to_string(k);
    ASSERT_EQ(RunCommand({"cpack", "-G", "DEB", "-B", dir, "--config",
                          std::string(VOMBER_BINARY_DIR) + "/CPackConfig.cmake"}),
              0);
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".deb") debs[k] = entry.path().string();
    ASSERT_FALSE(debs[k].empty());
  }
  const std::string& deb = debs[0];
  EXPECT_TRUE(ReadFile(debs[0]) == ReadFile(debs[1])) << "not reproducible";
  std::string contents, depends;
  ASSERT_EQ(RunCommand({"dpkg-deb", "-c", deb}, &contents), 0);
  for (const std::string& part : kParts)
    EXPECT_NE(contents.find("./usr/" + part + "\n"), std::string::npos) << part;
  EXPECT_EQ(contents.find("share/vomber/installed"), std::string::npos);
  ASSERT_EQ(RunCommand({"dpkg-deb", "-f", deb, "Depends"}, &depends), 0);
  for (const char* library : {"libsdl2", "libncursesw", "libstdc++"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  ASSERT_EQ(RunCommand({"dpkg-deb", "-x", deb, out + "/x"}), 0);
  EXPECT_NE(ReadFile(out + "/x/usr/share/applications/vombern.desktop").find("\nExec=/usr/bin/vombern --window %f\n"),
            std::string::npos);
  if (const std::string missing = MissingTool({"lintian"}); !missing.empty()) {
    if (std::getenv("CI")) FAIL() << "lintian is not installed";
    GTEST_SKIP() << "lintian is not installed";
  }
  std::string said;
  EXPECT_EQ(RunCommand({"lintian", "--fail-on", "error,warning", deb}, &said), 0) << said;
  EXPECT_EQ(said.find("E: "), std::string::npos) << said;
  EXPECT_EQ(said.find("W: "), std::string::npos) << said;
  std::error_code ignored;
  fs::remove_all(out, ignored);
}

}  // namespace
