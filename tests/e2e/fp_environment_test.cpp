// Both programs started in a floating-point environment their exact arithmetic cannot live with
// (set up before main by a preloaded library) refuse to run: exit code 1, one line saying why,
// nothing computed. In their own environment the same batch run goes through.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_driver.h"

namespace {

struct Program {
  const char* path;
  const char* name;
  const char* example;
};

const Program kPrograms[] = {
    {VOMBERN_PATH, "vombern", "vbndata/vbn.000"},
    {VOMBER3_PATH, "vomber3", "vb3data/vb3.000"},
};

TEST(FloatingPointEnvironment, ProgramsRefuseAnotherOne) {
  struct Case {
    const char* spoil;  // "" for the environment as it is
    int exit;
    const char* says;   // in the one line on stderr
  };
  const Case cases[] = {
      {"", 0, ""},
      {"upward", 1, "afrundingen er ikke til nærmeste"},
      {"toward-zero", 1, "afrundingen er ikke til nærmeste"},
      {"x87-53", 1, "x87-enhedens præcision er ikke 64 bit"},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      // ASan wants its runtime first among the loaded libraries; the preloaded one comes first.
      const std::string command = std::string("cd '") + VOMBER_SOURCE_DIR +
                                  "' && ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 " +
                                  "VOMBER_FP_SPOIL='" + c.spoil + "' LD_PRELOAD='" +
                                  FP_SPOIL_PATH + "' '" + p.path + "' --run --csv - " +
                                  p.example + " 2>&1 >/dev/null";
      std::string err;
      EXPECT_EQ(e2e::RunCommand({"sh", "-c", command}, &err), c.exit)
          << p.name << " " << c.spoil << ": " << err;
      if (c.exit == 0) {
        EXPECT_EQ(err.find("regnemiljøet"), std::string::npos) << p.name << ": " << err;
        continue;
      }
      EXPECT_EQ(err, std::string(p.name) + ": regnemiljøet er ikke det, programmet er bygget til (" +
                         c.says + "); programmet kører ikke\n")
          << p.name << " " << c.spoil;
    }
  }
}

}  // namespace
