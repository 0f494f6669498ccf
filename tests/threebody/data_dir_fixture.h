// A temporary data directory for the vomber3 data-file tests: the shared fixture with vomber3's
// parameter set.
#pragma once

#include "screen_fixture.h"
#include "tests/common/data_dir_fixture.h"

namespace threebody::test {

using DataDirTest = vomber::test::DataDirTest<Program>;

}  // namespace threebody::test
