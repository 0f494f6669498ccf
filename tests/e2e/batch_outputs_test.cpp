// The batch runs' outputs as files, as the one writer of the programs keeps them: a folder's
// failed sync, a closed pipe, outputs that are one file, links, modes and read-only files, a
// signal before the rename and a full disk.
#include <sys/mount.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/missing_tool.h"
#include "tests/e2e/batch_cli.h"

namespace {

using e2e::BatchCliTest;
using e2e::Lines;
using e2e::kPrograms;
using e2e::Program;
using e2e::Slurp;

// The folder's sync failing after the new file took its name (strace makes the second fsync,
// the folder's, fail): the file is saved, so the run says it may not be safe on disk yet and
// still ends with 0.
TEST_F(BatchCliTest, SaveWhoseFolderSyncFailsIsSavedWithAWarning) {
  if (Shell("strace -qq -o /dev/null /bin/true") != 0) SKIP_FOR_MISSING_TOOL() << "strace cannot trace here";
  for (const Program& p : kPrograms) {
    const std::string stop = dir + "/" + p.name + ".stop";
    EXPECT_EQ(Shell(std::string("strace -qq -o /dev/null -e inject=fsync:error=EIO:when=2 '") +
                    p.path + "' --run --save '" + stop + "' " + p.example),
              0)
        << p.name << err;
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find(stop + ": gemt, men m\xC3\xA5ske ikke sikret p\xC3\xA5 disk endnu"),
              std::string::npos)
        << err;
    EXPECT_FALSE(Slurp(stop).empty());
  }
}

// The reader of a piped table going away is a write fault like any other: one line, exit 2,
// and the stop data still saved as a run without the table saves it.
TEST_F(BatchCliTest, AClosedPipeIsOneLineAndTheSaveIsStillWritten) {
  for (const Program& p : kPrograms) {
    const std::string program = std::string("'") + p.path + "'";
    ASSERT_EQ(Shell(program + " --run --save '" + dir + "/alone.stop' " + p.example), 0) << err;
    const std::string code = "; echo $? >'" + dir + "/code'; } | head -1";
    Shell("{ " + program + " --run --csv - --save '" + dir + "/piped.stop' " + p.example + code);
    EXPECT_EQ(Slurp(dir + "/code"), "2\n") << p.name << err;
    EXPECT_EQ(Lines(out), 1);
    EXPECT_EQ(err, std::string(p.name) + ": -: modtageren lukkede undervejs\n");
    EXPECT_EQ(Slurp(dir + "/piped.stop"), Slurp(dir + "/alone.stop"));
    // Without another output the run ends there.
    Shell("{ " + program + " --run --csv - " + p.example + code);
    EXPECT_EQ(Slurp(dir + "/code"), "2\n") << p.name << err;
    EXPECT_EQ(err, std::string(p.name) + ": -: modtageren lukkede undervejs\n");
  }
}

// Outputs that are one file however they are spelled, and a table or picture over the data file
// read, are refused before the run; the stop data may replace the file they came from.
TEST_F(BatchCliTest, OutputsThatAreOneFileAreRefused) {
  struct Case {
    std::vector<std::string> args;  // "@" is the folder; the last is FILE
    const char* why;                // empty: accepted
  };
  const Case cases[] = {
      {{"--save", "@/x", "--csv", "@/./x", "@/k.dat"}, "to uddata i samme fil"},
      {{"--csv", "@/x", "--png", "@/sub/../x", "@/k.dat"}, "to uddata i samme fil"},
      {{"--csv", "@/link", "--save", "@/x", "@/k.dat"}, "to uddata i samme fil"},
      {{"--csv", "@/k.dat", "@/k.dat"}, "ville erstatte datafilen"},
      {{"--png", "@/./k.dat", "@/k.dat"}, "ville erstatte datafilen"},
      {{"--csv", "@/K2", "@/k.dat"}, "ville erstatte datafilen"},  // a hard link to it
      {{"--save", "@/k.dat", "@/k.dat"}, ""},
      {{"--csv", "@/x", "--save", "@/y", "@/k.dat"}, ""},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      for (const char* name : {"x", "y", "K2", "link", "k.dat", "sub"}) std::filesystem::remove_all(dir + "/" + name);
      WriteVariant(p, "k.dat", " 0.0 0.01 0.001");
      std::filesystem::create_directory(dir + "/sub");
      std::filesystem::create_symlink("x", dir + "/link");
      std::filesystem::create_hard_link(dir + "/k.dat", dir + "/K2");
      const std::string before = Slurp(dir + "/k.dat");
      std::string line = std::string("'") + p.path + "' --run";
      for (std::string arg : c.args) {
        if (arg.starts_with("@")) arg = dir + arg.substr(1);
        line += " '" + arg + "'";
      }
      const int code = Shell(line);
      if (*c.why == '\0') {
        EXPECT_EQ(code, 0) << line << err;
        continue;
      }
      EXPECT_EQ(code, 2) << line;
      EXPECT_NE(err.find(c.why), std::string::npos) << line << ": " << err;
      EXPECT_EQ(Slurp(dir + "/k.dat"), before) << line;
      EXPECT_FALSE(std::filesystem::exists(dir + "/x")) << line;
    }
  }
}

// Every output keeps the rules of the one writer: through a symlink to its target, an existing
// file's mode kept, a new file's from the umask, a read-only file refused.
TEST_F(BatchCliTest, EveryOutputKeepsLinksModesAndReadOnlyFiles) {
  const char* const options[] = {"--save", "--csv", "--png"};
  const bool root = geteuid() == 0;
  for (const Program& p : kPrograms) {
    WriteVariant(p, "k.dat", " 0.0 0.01 0.001");
    for (const char* option : options) {
      const std::string program = std::string("'") + p.path + "' --run " + option + " ";
      std::ofstream(dir + "/target") << "old";
      std::filesystem::create_symlink("target", dir + "/link");
      chmod((dir + "/target").c_str(), 0600);
      EXPECT_EQ(Shell(program + "'" + dir + "/link' '" + dir + "/k.dat'"), 0) << option << err;
      EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link")) << option;
      EXPECT_NE(Slurp(dir + "/target"), "old") << option;
      struct stat st {};
      ASSERT_EQ(stat((dir + "/target").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u) << option << ": a private file stays private";

      EXPECT_EQ(Shell("umask 027; " + program + "'" + dir + "/fresh' '" + dir + "/k.dat'"), 0) << err;
      ASSERT_EQ(stat((dir + "/fresh").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u) << option;

      // Read-only for a user (root may write anything, so the run is a plain user's).
      std::ofstream(dir + "/locked") << "old";
      chmod((dir + "/locked").c_str(), 0444);
      chmod(dir.c_str(), 0777);
      const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
      EXPECT_EQ(Shell(as + program + "'" + dir + "/locked' '" + dir + "/k.dat'"), 2) << option << err;
      EXPECT_NE(err.find("locked: ingen adgang"), std::string::npos) << err;
      EXPECT_EQ(Slurp(dir + "/locked"), "old") << option;
      for (const char* name : {"target", "link", "fresh", "locked"}) std::filesystem::remove(dir + "/" + name);
    }
  }
}

// Ended by a signal just after an output's complete temporary got its hidden name, before the
// rename (strace sends SIGTERM on the call that names it): the old file stays, and the hidden
// temporary goes with the process.
TEST_F(BatchCliTest, AnEndingSignalBeforeTheRenameLeavesNothingBehind) {
  if (Shell("strace -qq -o /dev/null /bin/true") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "strace cannot trace here";
    GTEST_SKIP() << "strace cannot trace here";
  }
  for (const Program& p : kPrograms) {
    for (const char* option : {"--save", "--csv", "--png"}) {
      std::ofstream(dir + "/result") << "old";
      const int code = Shell(std::string("strace -qq -o /dev/null -e inject=linkat:signal=SIGTERM '") +
                             p.path + "' --run " + option + " '" + dir + "/result' " + p.example);
      EXPECT_EQ(code, 128 + 15) << p.name << " " << option << err;
      EXPECT_EQ(Slurp(dir + "/result"), "old") << option;
      std::vector<std::string> left;
      for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename());
      EXPECT_EQ(left.size(), 3u) << p.name << " " << option << ": " << (left.empty() ? "" : left.back());
    }
  }
}

// A table that fills the disk: the run stops writing at the first failed write and says so in
// one line, nothing is left of the table, and a save that fits is still written.
TEST_F(BatchCliTest, ATableOnAFullDiskEndsWithOneLineAndLeavesNothing) {
  const std::string small = dir + "/small";
  std::filesystem::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k,mode=0777") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "mounting a tmpfs is not permitted here";
    GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  }
  for (const Program& p : kPrograms) {
    const std::string program = std::string("'") + p.path + "' --run --csv '" + small + "/t.csv' ";
    EXPECT_EQ(Shell(program + "--save '" + small + "/s' " + p.example), 2) << p.name << err;
    EXPECT_EQ(err, std::string(p.name) + ": " + small + "/t.csv: disken er fuld\n");
    EXPECT_FALSE(Slurp(small + "/s").empty());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(small)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"s"});
    std::filesystem::remove(small + "/s");
    EXPECT_EQ(Shell(program + p.example), 2) << p.name << err;
    EXPECT_EQ(err, std::string(p.name) + ": " + small + "/t.csv: disken er fuld\n");
    EXPECT_TRUE(std::filesystem::is_empty(small));
  }
  umount2(small.c_str(), MNT_DETACH);
}

}  // namespace
