// The text layout of a printout from its widest line.
#include "platform/print/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

// A4 is 8.27 inches across; half-inch margins leave 7.27. The print service fits as many
// whole characters as the pitch puts in that width, so the pitch leaves a little room over.
constexpr double kLineInches = 7.1;
constexpr double kPitch = 12.0;  // 80 columns 6.7 inches wide: inside A4 and Letter

std::string Tenths(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string s = text;
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s;
}

}  // namespace

int WidestLine(std::string_view utf8) {
  int widest = 0;
  int column = 0;
  for (const char c : utf8) {
    if (c == '\n' || c == '\r' || c == '\f') {
      column = 0;
      continue;
    }
    // A UTF-8 character counts once: its continuation bytes do not.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) widest = std::max(widest, ++column);
  }
  return widest;
}

double CharactersPerInch(int columns) {
  if (columns <= 80) return kPitch;
  return std::max(kPitch, std::ceil(columns / kLineInches * 10.0) / 10.0);
}

std::vector<std::string> TextLayoutOptions(std::string_view utf8) {
  // 7 lines an inch keep the characters' proportions at 12 characters an inch; a smaller pitch
  // keeps the lines, so that the pages break where they did.
  return {"-o", "cpi=" + Tenths(CharactersPerInch(WidestLine(utf8))),
          "-o", "lpi=7",
          "-o", "page-left=36",
          "-o", "page-right=36",
          "-o", "page-top=36",
          "-o", "page-bottom=36"};
}

}  // namespace platform
