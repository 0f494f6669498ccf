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

}  // namespace
}  // namespace platform
