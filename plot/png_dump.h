// The framebuffer as a 4-bit palette PNG, in memory: the pictures users save, the batch run's
// end picture, tests and golden pictures. The files are written by the platform's one writer.
#pragma once

#include <string>
#include <string_view>

#include "platform/display.h"

namespace plot {

// The PNG of the framebuffer; false when it could not be made.
bool EncodePng(const platform::Framebuffer& framebuffer, std::string& bytes);

// A PNG made by EncodePng (or any 8-bit-or-less palette PNG with the standard palette) back into
// pixels; false when it cannot be read.
bool DecodePng(std::string_view bytes, platform::Framebuffer& framebuffer);

}  // namespace plot
