// The framebuffer as a 4-bit palette PNG, for tests and golden pictures.
#pragma once

#include <string>

#include "platform/display.h"

namespace plot {

// Writes the framebuffer to path; false when the file could not be written.
bool WritePng(const platform::Framebuffer& framebuffer, const std::string& path);

// Reads a PNG written by WritePng (or any 8-bit-or-less palette PNG with the standard palette)
// back into pixels; false when it cannot be read.
bool ReadPng(const std::string& path, platform::Framebuffer& framebuffer);

}  // namespace plot
