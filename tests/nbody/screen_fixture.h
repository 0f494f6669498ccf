// The fixture of the vombern program tests: the shared screen fixture with vombern's defaults, and
// its row helpers.
#pragma once

#include <string_view>

#include "nbody/parameters.h"
#include "tests/common/screen_fixture.h"

namespace nbody::test {

// What the shared fixtures need of the program.
struct Program {
  static void SetDefaults() { nbody::SetDefaults(); }
  static NBodyParameters& Params() { return params; }
  static constexpr std::string_view kTempDirPattern = "/tmp/vbntestXXXXXX";
};

using ScreenTest = vomber::test::ScreenTest<Program>;

using vomber::test::Bg;
using vomber::test::Blank;
using vomber::test::BlankRows;
using vomber::test::Expected;
using vomber::test::Fg;
using vomber::test::Row;
using vomber::test::Rows;

}  // namespace nbody::test
