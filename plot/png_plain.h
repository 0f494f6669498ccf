// The PNG coder of our own (plot/png_plain.cpp): the PNG dump of the build without libpng (the
// browser's), built everywhere so that the desktop's tests hold it against libpng.
#pragma once

#include <string>
#include <string_view>

#include "platform/display.h"

namespace plot::plain {

// As plot::EncodePng and plot::DecodePng (plot/png_dump.h).
bool EncodePng(const platform::Framebuffer& framebuffer, std::string& bytes);
bool DecodePng(std::string_view bytes, platform::Framebuffer& framebuffer);

}  // namespace plot::plain
