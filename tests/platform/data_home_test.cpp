// The per-user data folder: where the XDG data home is, and a folder made and seeded with the
// shipped files that never replaces a file the user already has.
#include "platform/files/data_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt removes) an environment variable for one test and puts it back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before the variable changes, since the pointer from
    // getenv may not survive setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  // An empty optional means the variable was not set at all, so it is removed again; one that was
  // set to an empty string comes back as an empty string.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// A file that cannot be opened reads as an empty string, so a missing copy shows up as a content
// mismatch.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// The temporary stream closes at the end of the statement, so the bytes are flushed before the
// next call looks at the file. An existing file is replaced.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class DataHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/datahomeXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    fs::create_directories(root / "seeds");
    Write(root / "seeds" / "solsys.vbn", "shipped solsys");
    Write(root / "seeds" / "kepler.vbn", "shipped kepler");
    // A directory among the seeds, to show that only regular files are copied.
    fs::create_directories(root / "seeds" / "not-a-file");
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(DataHomeTest, DataHomeFollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string want;
  };
  // An empty result stands for no usable home: "not/absolute" in HOME with XDG unset gives "", not
  // a relative path.
  const Case cases[] = {
      {"/x/data", "/home/u", "/x/data"},
      {"relative/data", "/home/u", "/home/u/.local/share"},  // not absolute: ignored
      {"", "/home/u", "/home/u/.local/share"},
      {std::nullopt, "/home/u", "/home/u/.local/share"},
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "not/absolute", ""},
  };
  // Both guards end with each pass, so every case starts from the environment the test was run in.
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataHome(), c.want) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

TEST_F(DataHomeTest, FirstStartMakesTheFolderAndCopiesTheShippedFiles) {
  // None of the folders below the root exist yet, so the call has to make the whole chain.
  const fs::path folder = root / "home/.local/share/vomber/vbndata";
  std::string error;
  ASSERT_TRUE(MakeSeededFolder(folder.string(), (root / "seeds").string(), error)) << error;
  EXPECT_EQ(Read(folder / "solsys.vbn"), "shipped solsys");
  EXPECT_EQ(Read(folder / "kepler.vbn"), "shipped kepler");
  EXPECT_FALSE(fs::exists(folder / "not-a-file"));
  // Nothing left over from the copies.
  int entries = 0;
  // Hidden names are listed too, so a temporary copy left behind would raise the count above the
  // two seeds.
  for (const auto& entry : fs::directory_iterator(folder)) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 2);
}

TEST_F(DataHomeTest, LaterStartsLeaveTheFolderAsTheUserHasIt) {
  const fs::path folder = root / "user";
  std::string error;
  ASSERT_TRUE(MakeSeededFolder(folder.string(), (root / "seeds").string(), error));
  Write(folder / "solsys.vbn", "the user's own edit");
  Write(folder / "mine.vbn", "the user's save");
  fs::remove(folder / "kepler.vbn");
  // The second call must succeed without touching the edit, the added file or the gap left by the
  // deletion.
  ASSERT_TRUE(MakeSeededFolder(folder.string(), (root / "seeds").string(), error));
  EXPECT_EQ(Read(folder / "solsys.vbn"), "the user's own edit");
  EXPECT_EQ(Read(folder / "mine.vbn"), "the user's save");
  EXPECT_FALSE(fs::exists(folder / "kepler.vbn")) << "a deleted example stays deleted";
}

TEST_F(DataHomeTest, MissingSeedsStillMakeTheFolder) {
  std::string error;
  ASSERT_TRUE(MakeSeededFolder((root / "a/b").string(), (root / "none").string(), error));
  EXPECT_TRUE(IsDirectory((root / "a/b").string()));
}

TEST_F(DataHomeTest, FolderThatCannotBeMadeSaysWhy) {
  // A regular file as the parent makes the folder impossible even for root, whom permission bits
  // would not stop.
  Write(root / "plainfile", "x");
  std::string error;
  EXPECT_FALSE(MakeSeededFolder((root / "plainfile/vbndata").string(), (root / "seeds").string(),
                                error));
  EXPECT_FALSE(error.empty());
}

TEST_F(DataHomeTest, ExecutableFolderIsThisTestsFolder) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // This holds only while the test program is built under the name platform_tests.
  EXPECT_TRUE(fs::exists(fs::path(folder) / "platform_tests"));
}

}  // namespace
}  // namespace platform
