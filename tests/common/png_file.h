// Pictures as PNG files for the tests: encoded and decoded in plot, the file written by the one
// writer and read whole by the platform.
#pragma once

#include <string>

#include "platform/files/files.h"
#include "platform/files/writer.h"
#include "plot/png_dump.h"

namespace png_file {

inline bool Write(const platform::Framebuffer& framebuffer, const std::string& path) {
  std::string bytes;
  return plot::EncodePng(framebuffer, bytes) &&
         platform::WriteWholeFile(path, bytes) == platform::FileFault::None;
}

inline bool Read(const std::string& path, platform::Framebuffer& framebuffer) {
  const platform::FileContents file = platform::ReadWholeFileAt(path, std::size_t{16} << 20);
  return file.fault == platform::FileFault::None && plot::DecodePng(file.bytes, framebuffer);
}

}  // namespace png_file
