// A program started on a data file, as a user starts it from the shell: the data-file screen
// shows the file's folder as the data directory and its name as the current file, and a save
// from there lands next to it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/tmux_driver.h"

namespace {

using e2e::TmuxOptions;
using e2e::TmuxSession;

TEST(StartFile, DataFileScreenShowsTheFilesFolderAndASaveGoesNextToIt) {
  std::string dir = "/tmp/vstartXXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  std::filesystem::copy_file(std::string(VOMBER_SOURCE_DIR) + "/vbndata/solsys.vbn",
                             dir + "/Sol.vbn");
  {
    TmuxSession s({VOMBERN_PATH, dir + "/Sol.vbn"}, TmuxOptions::Term("xterm-256color"));
    ASSERT_TRUE(s.Started());
    ASSERT_TRUE(s.WaitFor("*** N Vomber ***")) << s.Capture();
    s.Type("5");
    ASSERT_TRUE(s.WaitFor("Bibliotek: " + dir)) << s.Capture();
    EXPECT_TRUE(s.WaitFor("Sol.vbn  ")) << s.Capture();
    s.Type("2");
    ASSERT_TRUE(s.WaitFor("Datafils navn")) << s.Capture();
    s.Type("kopi.vbn");
    s.Key("Enter");
    EXPECT_TRUE(s.WaitFor("kopi.vbn")) << s.Capture();  // in the directory list now
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor("*** N Vomber ***")) << s.Capture();
    e2e::ExitWithYes(s);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/kopi.vbn"));
  EXPECT_GT(std::filesystem::file_size(dir + "/kopi.vbn"), 0u);
  std::filesystem::remove_all(dir);
}

}  // namespace
