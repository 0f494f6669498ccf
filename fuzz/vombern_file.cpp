// Fuzz target: the vombern data-file reader on any bytes. A file it accepts is saved and loaded
// again, and that load must accept it and give the same file, bit for bit.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "nbody/data_files.h"
#include "nbody/parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using nbody::NBodyParameters;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nbody::SetDefaults();
  NBodyParameters loaded = nbody::params;
  if (!nbody::ParseDataFile(bytes, loaded)) return 0;
  FUZZ_CHECK(loaded.N >= 1 && loaded.N <= nbody::MaxN);
  const std::string saved = nbody::FormatDataFile(loaded);
  NBodyParameters again = nbody::params;
  FUZZ_CHECK(nbody::ParseDataFile(saved, again));
  FUZZ_CHECK(nbody::FormatDataFile(again) == saved);
  return 0;
}
