// Small path helpers the file code shares, on Linux paths as they are.
#pragma once

#include <string>

namespace platform {

// The directory part of a path: "." for a bare name, "/" for a name in the root.
inline std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace platform
