// The framebuffer as a 4-bit palette PNG with the standard 16 colours, and back, without libpng:
// the build for the browser has none. Written with stored (uncompressed) deflate blocks, which
// every reader takes; read with a small inflater for the files libpng writes (the golden
// pictures), so the same pictures compare the same in both builds.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <string>
#include <vector>

#include "plot/png_dump.h"

namespace plot {
namespace {

// Writes a framebuffer as a 4-bit palette PNG and reads palette PNGs of 1, 2, 4 or 8 bits per
// pixel back into one. Encoding packs two pixels to a byte behind a filter byte per row, wraps the
// rows in a zlib stream and frames each part as a chunk with length and CRC. Decoding runs the
// other way: a chunk loop gathers header, palette and compressed bytes, Inflater expands them,
// Unfilter restores the rows, and the file's colours are matched exactly against
// platform::kPalette. A decoding step that fails returns false before the framebuffer is touched.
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
  // Inverted here and again on return, so a previous result passed as crc continues the sum over
  // the next piece of data; 0 starts a new one.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length field counts the data alone, but the CRC covers type and data, so the two are joined
// in body first. Exactly four characters of type are read.
void PutChunk(std::string& out, const char type[4], const std::string& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  PutBig32(out, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// zlib stream of stored blocks: no compression, so nothing to get wrong.
std::string StoredZlib(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t pos = 0;
  // A do loop, so that empty input still gets one final block of length 0. The 16-bit length field
  // holds at most 65535: 70000 bytes become a block of 65535 with flag 0 and one of 4465 with flag
  // 1.
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
    const bool last = pos + n == raw.size();
    // The whole byte serves as block header: bit 0 marks the last block, the two type bits are 0
    // for stored, and the rest is padding up to the byte boundary where the length starts.
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes. Reducing after each addition keeps both sums below 65521,
  // so each fits its 16-bit half of the result.
  std::uint32_t a = 1, b = 0;
  for (const char c : raw) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(out, (b << 16) | a);
  return out;
}

// The inflater: a bit reader and canonical Huffman decoding as the deflate format defines them.
class Inflater {
 public:
  explicit Inflater(const std::string& in) : in_(in) {}

  // Appends the expanded blocks to out up to the one with the final flag; bytes after it, such as
  // the zlib checksum, stay unread. The blocks share one out, so a copy may reach back into an
  // earlier block. On false, out may hold a partial result.
  bool Run(std::string& out) {
    for (;;) {
      const int final = Bits(1);
      const int type = Bits(2);
      if (failed_) return false;
      if (type == 0) {
        if (bit_ != 0) {  // a stored block starts at the next byte
          bit_ = 0;
          ++pos_;
        }
        if (pos_ + 4 > in_.size()) return false;
        const unsigned len = Byte(pos_) | (Byte(pos_ + 1) << 8);
        pos_ += 4;
        if (pos_ + len > in_.size()) return false;
        out.append(in_, pos_, len);
        pos_ += len;
      } else if (type == 1) {
        std::array<int, 288> lengths{};
        for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        std::array<int, 30> distances{};
        distances.fill(5);
        if (!Block(Code(lengths.data(), 288), Code(distances.data(), 30), out)) return false;
      } else if (type == 2) {
        if (!Dynamic(out)) return false;
      } else {
        return false;
      }
      if (final) return !failed_;
    }
  }

 private:
  struct Huffman {
    std::array<int, 16> count{};
    std::vector<int> symbol;
  };

  unsigned Byte(std::size_t i) const { return static_cast<std::uint8_t>(in_[i]); }

  // Takes n bits, least significant first: 1, 1, 0 gives 3. At the end of the input it sets
  // failed_, which is not cleared again, and returns 0, so callers can read several fields and
  // test failed_ once afterwards.
  int Bits(int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos_ >= in_.size()) {
        failed_ = true;
        return 0;
      }
      v |= static_cast<int>((Byte(pos_) >> bit_) & 1) << i;
      if (++bit_ == 8) {
        bit_ = 0;
        ++pos_;
      }
    }
    return v;
  }

  // Orders the used symbols by code length, then by value; a length of 0 means unused, and lengths
  // must not exceed 15. The lengths {2, 1, 3, 3} give symbol {1, 0, 2, 3}, standing for the codes
  // 0, 10, 110 and 111.
  static Huffman Code(const int* lengths, int n) {
    Huffman h;
    h.symbol.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ++h.count[static_cast<std::size_t>(lengths[i])];
    std::array<int, 16> offset{};
    for (int len = 1; len < 16; ++len) offset[len] = offset[len - 1] + (len > 1 ? h.count[len - 1] : 0);
    h.count[0] = 0;
    for (int i = 0; i < n; ++i)
      if (lengths[i] != 0) h.symbol[static_cast<std::size_t>(offset[lengths[i]]++)] = i;
    return h;
  }

  // first is the smallest code of the current length and index its place in symbol. With the code
  // of the example at Code, the bits 1, 1, 0 pass length 1 (code 1, first 0) and length 2 (code 3,
  // first 2), then match at length 3 with code 6 and first 6, giving symbol[2] = 2.
  int Decode(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      code |= Bits(1);
      const int count = h.count[static_cast<std::size_t>(len)];
      if (code - count < first) return h.symbol[static_cast<std::size_t>(index + (code - first))];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    failed_ = true;
    return 0;
  }

  bool Block(const Huffman& lit, const Huffman& dist, std::string& out) {
    static constexpr std::array<int, 29> kLenBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                                     15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                                     67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> kLenExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr std::array<int, 30> kDistBase = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      const int sym = Decode(lit);
      if (failed_) return false;
      if (sym < 256) {
        out += static_cast<char>(sym);
      } else if (sym == 256) {
        return true;
      } else {
        const int l = sym - 257;
        // The fixed code also has symbols 286 and 287, which stand for no length and would index
        // past the tables.
        if (l >= 29) return false;
        const int length = kLenBase[l] + Bits(kLenExtra[l]);
        const int d = Decode(dist);
        if (failed_ || d >= 30) return false;
        // If the input ends within these extra bits, failed_ stays set and the check after the
        // next Decode ends the block.
        const std::size_t distance = static_cast<std::size_t>(kDistBase[d] + Bits(kDistExtra[d]));
        if (distance > out.size()) return false;
        // Byte by byte because source and destination may overlap: distance 1 with length 5
        // repeats the last byte five times. out grows with each step, so the source position moves
        // along.
        for (int i = 0; i < length; ++i) out += out[out.size() - distance];
      }
    }
  }

  bool Dynamic(std::string& out) {
    // At most 288 and 32, together the 320 entries of lengths below.
    const int nlen = Bits(5) + 257, ndist = Bits(5) + 1, ncode = Bits(4) + 4;
    static constexpr std::array<int, 19> kOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<int, 19> codeLengths{};
    for (int i = 0; i < ncode; ++i) codeLengths[kOrder[i]] = Bits(3);
    const Huffman lencode = Code(codeLengths.data(), 19);
    std::array<int, 320> lengths{};
    int index = 0;
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them; they are split only when the two codes are built.
    while (index < nlen + ndist) {
      int sym = Decode(lencode);
      if (failed_) return false;
      if (sym < 16) {
        lengths[index++] = sym;
        continue;
      }
      int len = 0, repeat = 0;
      if (sym == 16) {
        if (index == 0) return false;
        len = lengths[index - 1];
        repeat = 3 + Bits(2);
      } else if (sym == 17) {
        repeat = 3 + Bits(3);
      } else {
        repeat = 11 + Bits(7);
      }
      if (index + repeat > nlen + ndist) return false;
      while (repeat-- > 0) lengths[index++] = len;
    }
    return Block(Code(lengths.data(), nlen), Code(lengths.data() + nlen, ndist), out);
  }

  // Held by reference: the input string must outlive the Inflater.
  const std::string& in_;
  std::size_t pos_ = 0;
  int bit_ = 0;
  bool failed_ = false;
};

std::uint32_t Big32(const std::string& s, std::size_t i) {
  return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i])) << 24) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + 3]));
}

int PaletteIndex(std::uint32_t rgb) {
  for (std::size_t i = 0; i < platform::kPalette.size(); ++i)
    if (platform::kPalette[i] == rgb) return static_cast<int>(i);
  return -1;
}

// Paeth predictor and the other row filters undone in place.
bool Unfilter(std::string& data, int rowBytes, int height, int bpp) {
  // The row above the first one counts as zeros.
  std::vector<std::uint8_t> prev(static_cast<std::size_t>(rowBytes), 0);
  std::string out;
  out.reserve(static_cast<std::size_t>(rowBytes) * height);
  std::size_t pos = 0;
  for (int y = 0; y < height; ++y) {
    if (pos + 1 + static_cast<std::size_t>(rowBytes) > data.size()) return false;
    const int filter = static_cast<std::uint8_t>(data[pos++]);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (int x = 0; x < rowBytes; ++x) {
      const int raw = static_cast<std::uint8_t>(data[pos + static_cast<std::size_t>(x)]);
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
          // The order of the tests settles ties: a before b before c.
          predicted = (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
          break;
        }
        default: return false;
      }
      // The sum wraps modulo 256: raw 250 with prediction 10 gives 4.
      row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(raw + predicted);
    }
    pos += static_cast<std::size_t>(rowBytes);
    out.append(row.begin(), row.end());
    prev = row;
  }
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
  // 12 bytes are the least a chunk takes: length, type and CRC around empty data.
  while (pos + 12 <= file.size()) {
    const std::uint32_t length = Big32(file, pos);
    const std::string type = file.substr(pos + 4, 4);
    if (pos + 12 + length > file.size()) return false;
    const std::string data = file.substr(pos + 8, length);
    pos += 12 + length;
    if (type == "IHDR" && length == 13) {
      // A size of 2^31 or more turns negative here and is refused by the range test after the
      // loop.
      width = static_cast<int>(Big32(data, 0));
      height = static_cast<int>(Big32(data, 4));
      depth = static_cast<std::uint8_t>(data[8]);
      if (static_cast<std::uint8_t>(data[9]) != 3 || data[12] != 0) return false;
      if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
      header = true;
    } else if (type == "PLTE") {
      for (std::size_t i = 0; i + 2 < data.size() && i / 3 < 256; i += 3) {
        const std::uint32_t rgb = (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[i])) << 16) |
                                  (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[i + 1])) << 8) |
                                  static_cast<std::uint8_t>(data[i + 2]);
        // A colour outside the standard 16 is stored as -1 and refused only if a pixel uses it.
        map[i / 3] = PaletteIndex(rgb);
      }
      palette = true;
    } else if (type == "IDAT") {
      // The chunks hold one continuous zlib stream that may be cut anywhere, so they are joined
      // before inflating.
      compressed += data;
    } else if (type == "IEND") {
      break;
    }
  }
  if (!header || !palette || width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  if (compressed.size() < 6) return false;
  std::string raw;
  // Skips the two zlib header bytes. The temporary string lives until the end of this full
  // expression, long enough for Run.
  if (!Inflater(compressed.substr(2)).Run(raw)) return false;
  // Rows are padded to whole bytes: 5 pixels of 4 bits take 3. The filters look back one byte, as
  // no pixel is larger than that.
  const int rowBytes = (width * depth + 7) / 8;
  if (!Unfilter(raw, rowBytes, height, 1)) return false;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int bit = x * depth;
      const auto byte = static_cast<std::uint8_t>(raw[static_cast<std::size_t>(y) * rowBytes + bit / 8]);
      // The leftmost pixel sits in the highest bits: at depth 4, x = 2 shifts byte 1 by 4 and x =
      // 3 shifts it by 0.
      const int v = (byte >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
      if (map[static_cast<std::size_t>(v)] < 0) return false;
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(map[static_cast<std::size_t>(v)]);
    }
  }
  framebuffer.width = width;
  framebuffer.height = height;
  framebuffer.pixels = std::move(pixels);
  ++framebuffer.version;
  return true;
}

}  // namespace

bool EncodePng(const platform::Framebuffer& framebuffer, std::string& bytes) {
  bytes = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(framebuffer.width));
  PutBig32(header, static_cast<std::uint32_t>(framebuffer.height));
  // Depth 4, colour type 3 (palette), then default compression, default filtering and no
  // interlace. The explicit length keeps the zero bytes in the string.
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
  const int rowBytes = (framebuffer.width + 1) / 2;
  raw.reserve(static_cast<std::size_t>(rowBytes + 1) * framebuffer.height);
  for (int y = 0; y < framebuffer.height; ++y) {
    // Filter type 0: the row's bytes follow unchanged.
    raw += '\0';
    for (int x = 0; x < framebuffer.width; x += 2) {
      const int left = framebuffer.At(x, y) & 15;
      // An odd width leaves the last low nibble without a pixel; it is filled with 0.
      const int right = x + 1 < framebuffer.width ? framebuffer.At(x + 1, y) & 15 : 0;
      raw += static_cast<char>((left << 4) | right);
    }
  }
  PutChunk(bytes, "IDAT", StoredZlib(raw));
  PutChunk(bytes, "IEND", "");
  return true;
}

bool DecodePng(std::string_view bytes, platform::Framebuffer& framebuffer) {
  return Decode(std::string(bytes), framebuffer);
}

}  // namespace plot
