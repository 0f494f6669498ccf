// A temporary data directory for the vombern data-file tests: the shared fixture with vombern's
// parameter set.
#pragma once

#include "screen_fixture.h"
#include "tests/common/data_dir_fixture.h"

namespace nbody::test {

using DataDirTest = vomber::test::DataDirTest<Program>;

}  // namespace nbody::test
