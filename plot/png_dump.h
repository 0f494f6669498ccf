// The framebuffer as a 4-bit palette PNG, for tests, golden pictures and the pictures users save.
#pragma once

#include <string>

#include "platform/display.h"

namespace plot {

// Writes the framebuffer to path; false when the file could not be written.
bool WritePng(const platform::Framebuffer& framebuffer, const std::string& path);

// The same PNG as bytes in memory, for a caller that writes the file its own way.
bool EncodePng(const platform::Framebuffer& framebuffer, std::string& bytes);

// Reads a PNG written by WritePng (or any 8-bit-or-less palette PNG with the standard palette)
// back into pixels; false when it cannot be read.
bool ReadPng(const std::string& path, platform::Framebuffer& framebuffer);

}  // namespace plot
