// The fixture of the vomber3 program tests: the shared screen fixture with vomber3's defaults,
// and its row helpers.
#pragma once

#include <string_view>

#include "tests/common/screen_fixture.h"
#include "threebody/parameters.h"

namespace threebody::test {

// What the shared fixtures need of the program.
struct Program {
  static void SetDefaults() { threebody::SetDefaults(); }
  static ThreeBodyParameters& Params() { return params; }
  static constexpr std::string_view kTempDirPattern = "/tmp/vb3testXXXXXX";
};

using ScreenTest = vomber::test::ScreenTest<Program>;

using vomber::test::Bg;
using vomber::test::Blank;
using vomber::test::BlankRows;
using vomber::test::Expected;
using vomber::test::Fg;
using vomber::test::Row;
using vomber::test::Rows;

}  // namespace threebody::test
