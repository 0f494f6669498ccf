// A temporary data directory for the data-file tests, removed again after each test, and the
// parameter set pointed at it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "screen_fixture.h"

namespace threebody::test {

class DataDirTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    char name[] = "/tmp/vb3testXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    UseDirectory(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static void UseDirectory(const std::string& path) {
    params.bibliotek = path;
    params.bibliotekPrefix = path + "\\";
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

}  // namespace threebody::test
