// The zlib format (deflate inside its two-byte header and Adler-32), written and read by code of
// our own: the PNG coder of the browser build, which has no zlib.
#pragma once

#include <string>
#include <string_view>

namespace plot {

// The zlib stream of `raw`: LZ77 matches found by a hash chain, each block coded with the fixed
// or its own Huffman codes, whichever is shorter.
std::string ZlibCompress(std::string_view raw);

// A zlib stream (any that zlib writes) back into its bytes; false when it is not one, or its
// Adler-32 does not match.
bool ZlibInflate(std::string_view stream, std::string& out);

}  // namespace plot
