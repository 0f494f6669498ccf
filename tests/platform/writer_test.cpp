// The one file writer: a file appears whole at Commit and replaces the old one then, an
// abandoned writer leaves the old file and no stray file behind, a pipe or device is written as
// it is, a directory or missing folder is refused with its cause; links, modes and read-only files.
#include "platform/files/writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = "/tmp/vstreamXXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  int Entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
  }
  std::string dir;
};

TEST_F(WriterTest, FileAppearsWholeAtCommitAndReplacesTheOldOne) {
  std::ofstream(dir + "/t.csv") << "old";
  FileWriter out;
  ASSERT_EQ(out.Open(dir + "/t.csv"), FileFault::None);
  const std::string big(200000, 'x');  // several buffers' worth
  out.Write("a,b\n");
  out.Write(big);
  EXPECT_EQ(Read("t.csv"), "old");
  EXPECT_EQ(out.Commit(), FileFault::None);
  EXPECT_EQ(Read("t.csv"), "a,b\n" + big);
  EXPECT_EQ(Entries(), 1);
}

TEST_F(WriterTest, AbandonedStreamLeavesTheOldFileAndNothingElse) {
  std::ofstream(dir + "/t.csv") << "old";
  {
    FileWriter out;
    ASSERT_EQ(out.Open(dir + "/t.csv"), FileFault::None);
    out.Write(std::string(100000, 'y'));
  }
  EXPECT_EQ(Read("t.csv"), "old");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(WriterTest, PipeOrDeviceIsWrittenAsItIs) {
  FileWriter out;
  ASSERT_EQ(out.Open("/dev/null"), FileFault::None);
  out.Write("anything");
  EXPECT_EQ(out.Commit(), FileFault::None);
  struct stat st {};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));  // still the device, not replaced by a file
}

TEST_F(WriterTest, DirectoryOrMissingFolderIsRefused) {
  FileWriter a, b;
  EXPECT_EQ(a.Open(dir), FileFault::NotRegularFile);
  EXPECT_EQ(b.Open(dir + "/none/t.csv"), FileFault::DirectoryMissing);
  EXPECT_EQ(Entries(), 0);
}

// Two spellings name one file when the file (or, for a file not there yet, its folder and name)
// is the same: however the path goes, through links and hard links.
TEST_F(WriterTest, SameFileByTheFilesThemselves) {
  std::ofstream(dir + "/a") << "a";
  std::filesystem::create_directory(dir + "/sub");
  std::filesystem::create_hard_link(dir + "/a", dir + "/hard");
  std::filesystem::create_symlink("a", dir + "/link");
  std::filesystem::create_symlink("new", dir + "/dangling");
  std::filesystem::create_symlink("sub", dir + "/subLink");
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"a", "a", true},          {"a", "./a", true},          {"a", "sub/../a", true},
      {"a", "hard", true},       {"a", "link", true},         {"new", "./new", true},
      {"new", "sub/../new", true}, {"dangling", "new", true}, {"subLink/x", "sub/x", true},
      {"a", "b", false},         {"new", "sub/new", false},   {"a", "sub/a", false},
      {"none/x", "none/x", true}, {"none/x", "other/x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameFile(dir + "/" + c.a, dir + "/" + c.b), c.same) << c.a << " " << c.b;
}

// The rules every output keeps: a symlink is written through to its target, the old file's mode
// is kept, a new file's comes from the umask, a new-only name never replaces anything.
TEST_F(WriterTest, LinksModesAndNewOnlyNames) {
  std::ofstream(dir + "/target") << "old";
  chmod((dir + "/target").c_str(), 0600);
  std::filesystem::create_symlink("target", dir + "/link");
  EXPECT_EQ(WriteWholeFile(dir + "/link", "new"), FileFault::None);
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link"));
  EXPECT_EQ(Read("target"), "new");
  struct stat st {};
  ASSERT_EQ(stat((dir + "/target").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  const mode_t mask = umask(027);
  EXPECT_EQ(WriteWholeFile(dir + "/fresh", "x"), FileFault::None);
  EXPECT_EQ(WriteNewFile(dir + "/fresh2", "x"), FileFault::None);
  umask(mask);
  for (const char* name : {"/fresh", "/fresh2"}) {
    ASSERT_EQ(stat((dir + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
  }
  EXPECT_EQ(WriteNewFile(dir + "/fresh", "y"), FileFault::Exists);
  EXPECT_EQ(WriteNewFile(dir + "/link", "y"), FileFault::Exists);
  EXPECT_EQ(Read("fresh"), "x");
  EXPECT_EQ(Read("target"), "new");
  EXPECT_EQ(Entries(), 4);  // nothing beside target, link, fresh, fresh2
}

}  // namespace
}  // namespace platform
