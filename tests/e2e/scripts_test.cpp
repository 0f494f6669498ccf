// The scripts that build before they act (./install, ./run, scripts/make-guide-pictures,
// scripts/fuzz) stop on a failed build: run from a copy of the repository's scripts with a cmake
// whose build fails and old binaries in the build folders, each ends with a failure, shows the
// compiler's error and never starts, installs or runs the old binaries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_driver.h"

namespace {

namespace fs = std::filesystem;

void WriteExecutable(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

class ScriptsOnAFailedBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vomber-scripts-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    const fs::path source = VOMBER_SOURCE_DIR;
    fs::create_directories(root / "scripts");
    for (const char* file : {"install", "run"}) fs::copy_file(source / file, root / file);
    for (const char* file : {"quiet-build", "ensure-packages", "packages", "fuzz", "make-guide-pictures"})
      fs::copy_file(source / "scripts" / file, root / "scripts" / file);
    // Configured build folders holding old binaries that leave a mark when they run.
    for (const char* folder : {"build/release", "build/fuzz"}) {
      fs::create_directories(root / folder);
      std::ofstream(root / folder / "build.ninja") << "\n";
    }
    const std::string old = "#!/bin/sh\ntouch \"" + (root / "old-binary-ran").string() + "\"\n";
    for (const char* binary : {"build/release/nbody/vombern", "build/release/threebody/vomber3",
                               "build/release/tools/guide_pictures", "build/fuzz/fuzz/fuzz_numbers"})
      WriteExecutable(root / binary, old);
    // A cmake that configures and installs but whose every build stops at a compile error.
    WriteExecutable(root / "bin/cmake",
                    "#!/bin/sh\n"
                    "case \" $* \" in *\" --build \"*) echo 'dynamics.cpp:122:5: error: broken'; exit 1 ;; esac\n"
                    "exit 0\n");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

TEST_F(ScriptsOnAFailedBuild, EveryScriptStopsAndShowsTheError) {
  struct Case {
    std::string command;  // relative to the copy's root
    std::string never;    // what the script must not say after a failed build
  };
  const Case cases[] = {
      {"./install " + (root / "prefix").string(), "Installed"},
      {"./run vombern --version", "vombern"},
      {"./run vomber3 --version", "vomber3"},
      {"scripts/make-guide-pictures", "docs/pictures"},
      {"scripts/fuzz numbers 1", "Done"},
  };
  for (const Case& c : cases) {
    std::string out;
    const int status = e2e::RunCommand(
        {"sh", "-c", "cd '" + root.string() + "' && PATH='" + (root / "bin").string() + ":'\"$PATH\" " +
                         c.command + " 2>&1 </dev/null"},
        &out);
    EXPECT_NE(status, 0) << c.command << "\n" << out;
    EXPECT_NE(out.find("error: broken"), std::string::npos) << c.command << "\n" << out;
    EXPECT_EQ(out.find(c.never), std::string::npos) << c.command << "\n" << out;
    EXPECT_FALSE(fs::exists(root / "old-binary-ran")) << c.command << "\n" << out;
    EXPECT_FALSE(fs::exists(root / "prefix")) << c.command;
    EXPECT_FALSE(fs::exists(root / "docs")) << c.command;
    fs::remove(root / "old-binary-ran");
  }
}

}  // namespace
