// The user's settings file: the tempos set by key, one a data file, read back, noted when not
// understood, saved with the other lines kept.
#include "platform/hosts/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace platform {
namespace {

using Tempos = std::map<std::string, double>;

// A folder of its own for the settings files of a test.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files; what an earlier process with the same id left behind is removed before the folder is
    // made.
    dir_ = std::filesystem::temp_directory_path() /
           ("vomber-settings-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The "vomber" level is not made by SetUp, so a test that saves first shows that saving makes
  // it.
  std::string Path() const { return (dir_ / "vomber" / "settings").string(); }
  void Write(const std::string& bytes) const {
    std::filesystem::create_directories(dir_ / "vomber");
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the test reads it.
    std::ofstream(Path(), std::ios::binary) << bytes;
  }
  std::string Read() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(SettingsFile, ReadsTheTempoOfEachFileAndSaysWhatItCannotUnderstand) {
  struct Case {
    const char* bytes;
    Tempos tempos;
    bool noted;
  };
  // The key "" holds the tempo that names no file, and "fri" reads as 0.0. A decimal comma counts
  // as a point, and an unknown name such as "farve" is passed over without a note. A path may hold
  // spaces and "=", so "/tmp/a b=c.vbn = fri" cannot be split at its first "=". A line without "="
  // costs the valid "tempo = 1" after it too.
  const Case cases[] = {
      {"tempo = 0.5\n", {{"", 0.5}}, false},
      {"# a comment\n\n  tempo=fri  \r\n", {{"", 0.0}}, false},
      {"tempo = 0,2\nfarve = blå\n", {{"", 0.2}}, false},
      {"tempo /home/ane/vbndata/kepler.vbn = 0.1\ntempo /tmp/a b=c.vbn = fri\n",
       {{"/home/ane/vbndata/kepler.vbn", 0.1}, {"/tmp/a b=c.vbn", 0.0}},
       false},
      {"tempo = hurtigt\n", {}, true},
      {"tempo /a.vbn = -3\n", {}, true},
      {"noget uden lighedstegn\ntempo = 1\n", {}, true},
      {"\x01\x02\xff\n", {}, true},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    Write(c.bytes);
    std::string note;
    EXPECT_EQ(ReadSettings(Path(), note).tempos, c.tempos) << c.bytes;
    EXPECT_EQ(!note.empty(), c.noted) << c.bytes << " -> " << note;
  }
}

TEST_F(SettingsFile, AMissingFileIsNoSettingsAndAFolderIsNoted) {
  std::string note;
  EXPECT_TRUE(ReadSettings(Path(), note).tempos.empty());
  EXPECT_TRUE(note.empty());
  // This makes a folder at the settings path itself: something is there but cannot be read as a
  // file, unlike the missing file above, which gives no note.
  std::filesystem::create_directories(Path());
  EXPECT_TRUE(ReadSettings(Path(), note).tempos.empty());
  EXPECT_FALSE(note.empty());
}

TEST_F(SettingsFile, SavingMakesTheFolderKeepsOtherLinesAndPutsTheFilesTempoLast) {
  std::string why;
  ASSERT_TRUE(SaveTempoSetting(Path(), "", 0.2, why)) << why;
  EXPECT_EQ(Read(), "tempo = 0.2\n");
  Write("# mine\ntempo /a.vbn = 5\nfarve = blå\ntempo = 7\ntempo /b.vbn = 1\n");
  // The old line for /a.vbn goes and the new one is added at the end, with 0.0 written as "fri";
  // the general tempo of 7 stays where it was.
  ASSERT_TRUE(SaveTempoSetting(Path(), "/a.vbn", 0.0, why)) << why;
  EXPECT_EQ(Read(), "# mine\nfarve = blå\ntempo = 7\ntempo /b.vbn = 1\ntempo /a.vbn = fri\n");
  std::string note;
  EXPECT_EQ(ReadSettings(Path(), note).tempos, (Tempos{{"", 7.0}, {"/a.vbn", 0.0}, {"/b.vbn", 1.0}}));
  // A setting is one line, so a path with a line break in it is refused.
  EXPECT_FALSE(SaveTempoSetting(Path(), "/two\nlines", 1.0, why));
}

TEST_F(SettingsFile, KeepsTheFilesSetLatestAndDropsTheOldest) {
  std::string why;
  // The loop runs one past the limit, so the last save has to push out /f0, the first one written.
  for (std::size_t i = 0; i <= kMostFileTempos; ++i)
    ASSERT_TRUE(SaveTempoSetting(Path(), "/f" + std::to_string(i), 1.0, why)) << why;
  std::string note;
  const Tempos tempos = ReadSettings(Path(), note).tempos;
  EXPECT_EQ(tempos.size(), kMostFileTempos);
  EXPECT_FALSE(tempos.contains("/f0"));
  EXPECT_TRUE(tempos.contains("/f" + std::to_string(kMostFileTempos)));
}

TEST_F(SettingsFile, FollowsTheConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
  // pointer only tells whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  EXPECT_EQ(SettingsPath(), Path());
  // A relative config home is not used, and the path falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(SettingsPath(), std::string(std::getenv("HOME")) + "/.config/vomber/settings");
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace platform
