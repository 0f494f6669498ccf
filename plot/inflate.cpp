// Inflate (RFC 1951) in the zlib wrapper (RFC 1950): the reader of every PNG the PNG coder of
// a build without zlib takes, its own files and libpng's (the golden pictures) alike.
#include <array>
#include <cstdint>
#include <vector>

#include "plot/deflate.h"
#include "plot/zlib_format.h"

namespace plot {
namespace {

using namespace zlib_format;

// The inflater: a bit reader and canonical Huffman decoding as the deflate format defines them.
class Inflater {
 public:
  // The view has to outlive the inflater, as in_ only points at the caller's bytes.
  explicit Inflater(std::string_view in) : in_(in) {}

  // Where the stream's last block ends, the byte after it.
  std::size_t End() const { return pos_ + (bit_ != 0 ? 1 : 0); }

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
        // The length is stored low byte first, in the first two of the four header bytes.
        const unsigned len = Byte(pos_) | (Byte(pos_ + 1) << 8);
        pos_ += 4;
        if (pos_ + len > in_.size()) return false;
        out.append(in_.substr(pos_, len));
        pos_ += len;
      } else if (type == 1) {
        std::array<int, 288> lengths{};
        // Symbols 286 and 287 take part in building the fixed code, though Block refuses them;
        // without them the lengths would not describe the full code.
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
  // count[len] is the number of codes of that length; symbol lists the used symbols by code
  // length, then by value.
  struct Huffman {
    std::array<int, 16> count{};
    std::vector<int> symbol;
  };

  unsigned Byte(std::size_t i) const { return static_cast<std::uint8_t>(in_[i]); }

  // The first bit read is the lowest: 1, 1, 0 give 3. Past the end this sets failed_, which stays
  // set, and returns 0, so a caller may read several fields before it checks.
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

  static Huffman Code(const int* lengths, int n) {
    Huffman h;
    h.symbol.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ++h.count[static_cast<std::size_t>(lengths[i])];
    std::array<int, 16> offset{};
    // offset[len] is where the symbols of that length start. Length 0 marks an unused symbol and
    // is left out: counts of 1, 1 and 2 for lengths 1 to 3 give offsets 0, 1 and 2.
    for (int len = 1; len < 16; ++len) offset[len] = offset[len - 1] + (len > 1 ? h.count[len - 1] : 0);
    h.count[0] = 0;
    for (int i = 0; i < n; ++i)
      if (lengths[i] != 0) h.symbol[static_cast<std::size_t>(offset[lengths[i]]++)] = i;
    return h;
  }

  // Huffman codes arrive highest bit first, unlike the fields of Bits. first is the lowest code of
  // the current length and index its place in symbol. With counts 1, 1, 2 the bits 1, 1, 0 fail at
  // lengths 1 and 2, then code 6 equals first 6 at length 3 and yields symbol[2].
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
    for (;;) {
      const int sym = Decode(lit);
      if (failed_) return false;
      if (sym < 256) {
        out += static_cast<char>(sym);
      } else if (sym == 256) {
        return true;
      } else {
        const int l = sym - 257;
        if (l >= 29) return false;
        const int length = kLenBase[l] + Bits(kLenExtra[l]);
        const int d = Decode(dist);
        if (failed_ || d >= 30) return false;
        const std::size_t distance = static_cast<std::size_t>(kDistBase[d] + Bits(kDistExtra[d]));
        // A match may not reach back before the start of the output.
        if (distance > out.size()) return false;
        // Copied byte by byte because a match may overlap its own output: distance 1 and length 5
        // repeat the last byte five times.
        for (int i = 0; i < length; ++i) out += out[out.size() - distance];
      }
    }
  }

  bool Dynamic(std::string& out) {
    // At most 288 + 32 lengths follow, which is the size of the lengths array below.
    const int nlen = Bits(5) + 257, ndist = Bits(5) + 1, ncode = Bits(4) + 4;
    std::array<int, 19> codeLengths{};
    // The lengths come in the order of kOrder; those not sent stay 0, meaning unused.
    for (int i = 0; i < ncode; ++i) codeLengths[kOrder[i]] = Bits(3);
    const Huffman lencode = Code(codeLengths.data(), 19);
    std::array<int, 320> lengths{};
    int index = 0;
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
        // Symbol 16 repeats the previous length, so it cannot come first; 17 and 18 repeat zero.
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
    // Both alphabets share one run of lengths, so a repeat may cross from the first into the
    // second; they are split only here.
    return Block(Code(lengths.data(), nlen), Code(lengths.data() + nlen, ndist), out);
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  int bit_ = 0;
  bool failed_ = false;
};

}  // namespace

// On failure out may hold the part decoded so far.
bool ZlibInflate(std::string_view stream, std::string& out) {
  out.clear();
  if (stream.size() < 6) return false;
  const unsigned cmf = static_cast<std::uint8_t>(stream[0]), flg = static_cast<std::uint8_t>(stream[1]);
  // The two header bytes, read as one big-endian number, must divide by 31: 0x78 0x9C is 30876 =
  // 31 * 996. A stream that needs a preset dictionary is refused.
  if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20) != 0) return false;
  Inflater inflater(stream.substr(2));
  if (!inflater.Run(out)) return false;
  // End counts from after the two header bytes, hence the 2; the big-endian checksum starts there.
  const std::size_t end = 2 + inflater.End();
  if (end + 4 > stream.size()) return false;
  std::uint32_t adler = 0;
  for (std::size_t i = 0; i < 4; ++i) adler = (adler << 8) | static_cast<std::uint8_t>(stream[end + i]);
  return adler == Adler32(out);
}

}  // namespace plot
