// The framebuffer as a 4-bit palette PNG with the standard 16 colours, and back, without libpng:
// the build for the browser has none. Compressed by the project's own deflate (plot/deflate.h)
// with no row filter, as libpng writes palette pictures; read for the files libpng writes too
// (the golden pictures), so the same pictures compare the same in both builds.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <string>
#include <vector>

#include "plot/deflate.h"
#include "plot/png_plain.h"

namespace plot {
namespace {

// The inversions before and after let a call continue an earlier one when given its result as crc.
// The table is built on the first call; entry 128, for example, shifts down to 1 in seven steps
// and becomes 0xEDB88320 in the eighth.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Highest byte first, as PNG stores its numbers: 640 becomes 00 00 02 80.
void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the CRC covers the type and the data; that is why the
// two are joined in body first.
void PutChunk(std::string& out, const char type[4], const std::string& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  PutBig32(out, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// Needs four bytes from i on. Each goes through uint8_t first, since a negative char would
// otherwise spread its sign over the higher bytes.
std::uint32_t Big32(const std::string& s, std::size_t i) {
  return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i])) << 24) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 3]));
}

// Only an exact match counts; -1 marks a colour outside the palette.
int PaletteIndex(std::uint32_t rgb) {
  for (std::size_t i = 0; i < platform::kPalette.size(); ++i)
    if (platform::kPalette[i] == rgb) return static_cast<int>(i);
  return -1;
}

// Paeth predictor and the other row filters undone in place.
bool Unfilter(std::string& data, int rowBytes, int height, int bpp) {
  // The row above the first one counts as all zeros.
  std::vector<std::uint8_t> prev(static_cast<std::size_t>(rowBytes), 0);
  std::string out;
  out.reserve(static_cast<std::size_t>(rowBytes) * height);
  std::size_t pos = 0;
  for (int y = 0; y < height; ++y) {
    // Each row takes one filter byte and then rowBytes of data.
    if (pos + 1 + static_cast<std::size_t>(rowBytes) > data.size()) return false;
    const int filter = static_cast<std::uint8_t>(data[pos++]);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (int x = 0; x < rowBytes; ++x) {
      const int raw = static_cast<std::uint8_t>(data[pos + static_cast<std::size_t>(x)]);
      // a is the byte to the left, b the one above and c the one above left, taken from rows
      // already restored, so rows and bytes must be handled in order.
      const int a = x >= bpp ? row[static_cast<std::size_t>(x - bpp)] : 0;
      const int b = prev[static_cast<std::size_t>(x)];
      const int c = x >= bpp ? prev[static_cast<std::size_t>(x - bpp)] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // The neighbour nearest to a + b - c wins, ties going to a, then b. With a = 50, b = 60,
          // c = 40, p is 70 and the distances are 20, 10 and 30, so b is chosen.
          predicted = (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
          break;
        }
        default: return false;
      }
      // The sum wraps at 256, as the filters require: 250 + 10 gives 4.
      row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(raw + predicted);
    }
    pos += static_cast<std::size_t>(rowBytes);
    out.append(row.begin(), row.end());
    prev = row;
  }
  // The filter bytes are gone now, so row y starts at y * rowBytes.
  data = std::move(out);
  return true;
}

bool Decode(const std::string& file, platform::Framebuffer& framebuffer) {
  static const std::string kSignature = "\x89PNG\r\n\x1a\n";
  if (file.compare(0, kSignature.size(), kSignature) != 0) return false;
  std::size_t pos = kSignature.size();
  int width = 0, height = 0, depth = 0;
  std::array<int, 256> map{};
  map.fill(-1);
  std::string compressed;
  bool header = false, palette = false;
  // A chunk has 12 bytes besides its data: length, type and CRC, four each.
  while (pos + 12 <= file.size()) {
    const std::uint32_t length = Big32(file, pos);
    const std::string type = file.substr(pos + 4, 4);
    if (pos + 12 + length > file.size()) return false;
    const std::string data = file.substr(pos + 8, length);
    pos += 12 + length;
    if (type == "IHDR" && length == 13) {
      width = static_cast<int>(Big32(data, 0));
      height = static_cast<int>(Big32(data, 4));
      depth = static_cast<std::uint8_t>(data[8]);
      // Colour type 3 is a palette picture, and a nonzero last byte means interlacing, which is
      // not handled.
      if (static_cast<std::uint8_t>(data[9]) != 3 || data[12] != 0) return false;
      if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
      header = true;
    } else if (type == "PLTE") {
      for (std::size_t i = 0; i + 2 < data.size() && i / 3 < 256; i += 3) {
        const std::uint32_t rgb = (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[i])) << 16) |
                                  (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[i + 1])) << 8) |
                                  static_cast<std::uint8_t>(data[i + 2]);
        // An unknown colour is no error yet; the picture is refused only if a pixel uses it.
        map[i / 3] = PaletteIndex(rgb);
      }
      palette = true;
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream and may split it anywhere, so they are
      // joined before inflating.
      compressed += data;
    } else if (type == "IEND") {
      break;
    }
  }
  // A size of 2^31 or more has turned negative in the cast to int and is refused here too.
  if (!header || !palette || width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  std::string raw;
  if (!ZlibInflate(compressed, raw)) return false;
  // Rows are padded to whole bytes: 5 pixels at 4 bits are 20 bits, so 3 bytes.
  const int rowBytes = (width * depth + 7) / 8;
  // The filters work on whole bytes, so with at most 8 bits a pixel the left neighbour is one byte
  // back.
  if (!Unfilter(raw, rowBytes, height, 1)) return false;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int bit = x * depth;
      const auto byte = static_cast<std::uint8_t>(raw[static_cast<std::size_t>(y) * rowBytes + bit / 8]);
      // The leftmost pixel sits in the highest bits. At depth 2, pixel 1 starts at bit 2, so the
      // byte is shifted right by 4 and masked with 3.
      const int v = (byte >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
      if (map[static_cast<std::size_t>(v)] < 0) return false;
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(map[static_cast<std::size_t>(v)]);
    }
  }
  // The framebuffer is changed only after the whole picture has decoded, so a failure leaves it as
  // it was.
  framebuffer.width = width;
  framebuffer.height = height;
  framebuffer.pixels = std::move(pixels);
  ++framebuffer.version;
  return true;
}

}  // namespace

namespace plain {

bool EncodePng(const platform::Framebuffer& framebuffer, std::string& bytes) {
  bytes = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(framebuffer.width));
  PutBig32(header, static_cast<std::uint32_t>(framebuffer.height));
  // The explicit size is needed because the string holds zero bytes. It sets 4 bits a pixel and
  // colour type 3, then zeros for compression, filter and interlace.
  header += std::string("\x04\x03\x00\x00\x00", 5);
  PutChunk(bytes, "IHDR", header);
  std::string palette;
  for (const std::uint32_t rgb : platform::kPalette) {
    palette += static_cast<char>(rgb >> 16);
    palette += static_cast<char>((rgb >> 8) & 0xFF);
    palette += static_cast<char>(rgb & 0xFF);
  }
  PutChunk(bytes, "PLTE", palette);
  std::string raw;
  // Two pixels a byte, rounded up for an odd width; the reserve below adds one filter byte a row.
  const int rowBytes = (framebuffer.width + 1) / 2;
  raw.reserve(static_cast<std::size_t>(rowBytes + 1) * framebuffer.height);
  for (int y = 0; y < framebuffer.height; ++y) {
    // Filter type 0 must lead each row, even though the row is stored unfiltered.
    raw += '\0';
    for (int x = 0; x < framebuffer.width; x += 2) {
      const int left = framebuffer.At(x, y) & 15;
      // With an odd width the last byte has no right pixel, and its low nibble is 0.
      const int right = x + 1 < framebuffer.width ? framebuffer.At(x + 1, y) & 15 : 0;
      raw += static_cast<char>((left << 4) | right);
    }
  }
  PutChunk(bytes, "IDAT", ZlibCompress(raw));
  PutChunk(bytes, "IEND", "");
  return true;
}

bool DecodePng(std::string_view bytes, platform::Framebuffer& framebuffer) {
  return Decode(std::string(bytes), framebuffer);
}

}  // namespace plain
}  // namespace plot
