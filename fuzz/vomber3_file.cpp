// Fuzz target: the vomber3 data-file reader on any bytes. A file it accepts is saved and loaded
// again, and that load must accept it and give the same file, bit for bit.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "threebody/data_files.h"
#include "threebody/parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using threebody::ThreeBodyParameters;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  threebody::SetDefaults();
  ThreeBodyParameters loaded = threebody::params;
  if (!threebody::ParseDataFile(bytes, loaded)) return 0;
  FUZZ_CHECK(threebody::AllRealsUsable(loaded));
  const std::string saved = threebody::FormatDataFile(loaded);
  ThreeBodyParameters again = threebody::params;
  FUZZ_CHECK(threebody::ParseDataFile(saved, again));
  FUZZ_CHECK(threebody::FormatDataFile(again) == saved);
  return 0;
}
