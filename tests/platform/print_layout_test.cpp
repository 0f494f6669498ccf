// The text layout of a printout: 80 columns at 12 characters an inch as always; a printout with
// wider lines (wide number fields) at a pitch at which its widest line fits A4, the narrower
// page, so that no line wraps there or on Letter.
#include "platform/print/print_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace platform {
namespace {

// A printout's lines of CR LF, the form feed on its own line at the end.
std::string Printout(const std::vector<std::string>& lines) {
  std::string text = "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "\f\r\n";
}

// The information printout's widest line, "xmin = ... xmax = ...", with number fields `talfelt`
// wide.
std::string LimitsLine(int talfelt) {
  return "         xmin = " + std::string(static_cast<std::size_t>(talfelt), '1') + "         xmax = " +
         std::string(static_cast<std::size_t>(talfelt), '2');
}

TEST(PrintLayout, WidestLineCountsCharactersNotBytes) {
  EXPECT_EQ(WidestLine(""), 0);
  EXPECT_EQ(WidestLine(Printout({"abc", std::string(80, 'x'), "de"})), 80);
  EXPECT_EQ(WidestLine("\u00e6\u00f8\u00e5\u0394\r\nab\f\r\n"), 4);
}

TEST(PrintLayout, WideLinesGetAPitchAtWhichTheyFitA4AndLetter) {
  struct Case {
    int talfelt;
    int columns;
    std::string cpi;
  };
  const Case cases[] = {
      {10, 52, "12"},
      {24, 80, "12"},
      {28, 88, "12.4"},   // wrapped on A4 at 12 (87 columns there)
      {30, 92, "13"},     // wrapped on Letter at 12 (90 columns there)
      {50, 132, "18.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.talfelt);
    const std::string text = Printout({"*** Data for N Vomber ***", LimitsLine(c.talfelt), "      talfelt =     28"});
    ASSERT_EQ(WidestLine(text), c.columns);
    const std::vector<std::string> options = TextLayoutOptions(text);
    const std::vector<std::string> want = {"-o", "cpi=" + c.cpi, "-o", "lpi=7", "-o", "page-left=36", "-o",
                                           "page-right=36", "-o", "page-top=36", "-o", "page-bottom=36"};
    EXPECT_EQ(options, want);
    // The whole characters that pitch puts between A4's and Letter's half-inch margins.
    const double cpi = std::stod(c.cpi);
    EXPECT_GE(std::floor((595 - 72) / 72.0 * cpi), c.columns) << "A4";
    EXPECT_GE(std::floor((612 - 72) / 72.0 * cpi), c.columns) << "Letter";
  }
}

}  // namespace
}  // namespace platform
