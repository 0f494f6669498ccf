// A temporary data directory for both programs' data-file tests, removed again after each test,
// and the program's parameter set pointed at it. Program adds to what the screen fixture needs a
// static Params() and the mkdtemp pattern kTempDirPattern.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/common/screen_fixture.h"

namespace vomber::test {

template <typename Program>
class DataDirTest : public ScreenTest<Program> {
 protected:
  void SetUp() override {
    ScreenTest<Program>::SetUp();
    std::string name(Program::kTempDirPattern);
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
    UseDirectory(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static void UseDirectory(const std::string& path) {
    Program::Params().bibliotek = path;
    Program::Params().bibliotekPrefix = path + "\\";
  }

  void WriteFile(std::string_view name, std::string_view bytes) const {
    std::ofstream out(dir + "/" + std::string(name), std::ios::binary);
    out << bytes;
  }

  std::string ReadFile(std::string_view name) const {
    std::ifstream in(dir + "/" + std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string dir;
};

}  // namespace vomber::test
