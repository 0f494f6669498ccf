// The shipped example data sets, computed from published numbers and written through the
// programs' own file format, so that every byte is what a save from the program gives.
#pragma once

#include <string>
#include <vector>
#include "real6/extended.h"

namespace examples {

struct ExampleFile {
  std::string name;   // file name in the data folder, 8.3
  std::string bytes;  // the whole file
};

std::vector<ExampleFile> NBodyExamples();
std::vector<ExampleFile> ThreeBodyExamples();

// The gravitational constant of both programs, in AU^3 / (solar mass * year^2).
inline constexpr real6::Extended kPi = 3.14159265358979323846264338327950288_ext;
inline constexpr real6::Extended kG = 4.0_ext * kPi * kPi;

}  // namespace examples
