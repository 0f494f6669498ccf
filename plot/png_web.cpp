// The PNG dump where there is no libpng: the coder of our own.
#include "plot/png_dump.h"
#include "plot/png_plain.h"

namespace plot {

bool EncodePng(const platform::Framebuffer& framebuffer, std::string& bytes) {
  return plain::EncodePng(framebuffer, bytes);
}

bool DecodePng(std::string_view bytes, platform::Framebuffer& framebuffer) {
  return plain::DecodePng(bytes, framebuffer);
}

}  // namespace plot
