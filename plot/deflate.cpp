// Deflate (RFC 1951) in the zlib wrapper (RFC 1950), for the PNG coder of a build without
// zlib: zlib's plan in small, greedy LZ77 over a 32 KiB window with a hash chain of three-byte
// prefixes, and for each block the shorter of the fixed and a dynamic Huffman code.
#include "plot/deflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

#include "plot/zlib_format.h"

namespace plot {
namespace {

using namespace zlib_format;

constexpr int kWindow = 32768;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kMaxChain = 128;               // candidates looked at for one match
constexpr std::size_t kBlockTokens = 16384;  // tokens a block, so that its codes follow the data
constexpr int kHashBits = 15;

// A literal (distance 0, length the byte) or a match.
struct Token {
  std::uint16_t length;
  std::uint16_t distance;
};

class BitWriter {
 public:
  void Put(std::uint32_t bits, int count) {
    acc_ |= static_cast<std::uint64_t>(bits) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_ += static_cast<char>(acc_ & 0xFF);
      acc_ >>= 8;
      used_ -= 8;
    }
  }
  std::string& Flush() {
    if (used_ > 0) out_ += static_cast<char>(acc_ & 0xFF);
    acc_ = 0;
    used_ = 0;
    return out_;
  }

 private:
  std::string out_;
  std::uint64_t acc_ = 0;
  int used_ = 0;
};

// Huffman code lengths of at most `limit` bits; a symbol that does not occur gets none. Too deep
// a tree is built again from flatter frequencies, which ends at worst in a balanced one.
std::vector<int> CodeLengths(std::vector<std::uint32_t> freq, int limit) {
  struct Node {
    int left, right;  // children, or -1 and the symbol for a leaf
  };
  for (;;) {
    std::vector<int> lengths(freq.size(), 0);
    std::vector<Node> nodes;
    using Item = std::pair<std::uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
    for (std::size_t i = 0; i < freq.size(); ++i) {
      if (freq[i] == 0) continue;
      nodes.push_back({-1, static_cast<int>(i)});
      heap.push({freq[i], static_cast<int>(nodes.size()) - 1});
    }
    while (heap.size() > 1) {
      const Item a = heap.top();
      heap.pop();
      const Item b = heap.top();
      heap.pop();
      nodes.push_back({a.second, b.second});
      heap.push({a.first + b.first, static_cast<int>(nodes.size()) - 1});
    }
    int deepest = 0;
    std::vector<std::pair<int, int>> stack;  // node, depth
    if (!nodes.empty()) stack.push_back({static_cast<int>(nodes.size()) - 1, 0});
    while (!stack.empty()) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      if (nodes[node].left < 0) {
        lengths[nodes[node].right] = std::max(depth, 1);
        deepest = std::max(deepest, depth);
      } else {
        stack.push_back({nodes[node].left, depth + 1});
        stack.push_back({nodes[node].right, depth + 1});
      }
    }
    if (deepest <= limit) return lengths;
    for (std::uint32_t& f : freq)
      if (f != 0) f = (f + 1) / 2;
  }
}

// The canonical codes of the lengths, bit-reversed as deflate sends them (first bit lowest).
std::vector<std::uint32_t> Codes(const std::vector<int>& lengths) {
  std::array<std::uint32_t, 16> count{}, next{};
  for (const int l : lengths) ++count[l];
  count[0] = 0;
  for (int bits = 1; bits < 16; ++bits) next[bits] = (next[bits - 1] + count[bits - 1]) << 1;
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const int l = lengths[i];
    if (l == 0) continue;
    std::uint32_t code = next[l]++, reversed = 0;
    for (int b = 0; b < l; ++b, code >>= 1) reversed = (reversed << 1) | (code & 1);
    codes[i] = reversed;
  }
  return codes;
}

int LengthSymbol(int length) {
  int l = 28;
  while (kLenBase[l] > length) --l;
  return l;
}

int DistanceSymbol(int distance) {
  int d = 29;
  while (kDistBase[d] > distance) --d;
  return d;
}

// The code-length sequence as symbols 0..18, each with its extra bits' value.
std::vector<std::pair<int, int>> RunLengths(const std::vector<int>& lengths) {
  std::vector<std::pair<int, int>> out;
  for (std::size_t i = 0; i < lengths.size();) {
    const int v = lengths[i];
    std::size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == v) ++run;
    i += run;
    if (v == 0) {
      for (; run >= 11; run -= std::min<std::size_t>(run, 138))
        out.push_back({18, static_cast<int>(std::min<std::size_t>(run, 138)) - 11});
      if (run >= 3) {
        out.push_back({17, static_cast<int>(run) - 3});
      } else {
        for (; run > 0; --run) out.push_back({0, 0});
      }
      continue;
    }
    out.push_back({v, 0});
    --run;
    for (; run >= 3; run -= std::min<std::size_t>(run, 6))
      out.push_back({16, static_cast<int>(std::min<std::size_t>(run, 6)) - 3});
    for (; run > 0; --run) out.push_back({v, 0});
  }
  return out;
}

void WriteBlock(BitWriter& w, const std::vector<Token>& tokens, bool last) {
  std::vector<std::uint32_t> litFreq(286, 0), distFreq(30, 0);
  for (const Token& t : tokens) {
    if (t.distance == 0) {
      ++litFreq[t.length];
    } else {
      ++litFreq[257 + LengthSymbol(t.length)];
      ++distFreq[DistanceSymbol(t.distance)];
    }
  }
  litFreq[256] = 1;
  // Two codes at least in each, so that none is the incomplete set of one code that some
  // readers refuse.
  const auto twoAtLeast = [](std::vector<std::uint32_t>& freq) {
    auto used = freq.size() - static_cast<std::size_t>(std::count(freq.begin(), freq.end(), 0u));
    for (std::size_t i = 0; i < freq.size() && used < 2; ++i) {
      if (freq[i] != 0) continue;
      freq[i] = 1;
      ++used;
    }
  };
  twoAtLeast(litFreq);
  twoAtLeast(distFreq);

  std::vector<int> litLen = CodeLengths(litFreq, 15), distLen = CodeLengths(distFreq, 15);
  int hlit = 286, hdist = 30;
  while (hlit > 257 && litLen[hlit - 1] == 0) --hlit;
  while (hdist > 1 && distLen[hdist - 1] == 0) --hdist;
  std::vector<int> all(litLen.begin(), litLen.begin() + hlit);
  all.insert(all.end(), distLen.begin(), distLen.begin() + hdist);
  const std::vector<std::pair<int, int>> runs = RunLengths(all);
  std::vector<std::uint32_t> clFreq(19, 0);
  for (const auto& r : runs) ++clFreq[r.first];
  twoAtLeast(clFreq);
  const std::vector<int> clLen = CodeLengths(clFreq, 7);
  int hclen = 19;
  while (hclen > 4 && clLen[kOrder[hclen - 1]] == 0) --hclen;

  // The two codes' costs, less the extra bits that both send alike.
  std::vector<int> fixedLit(288), fixedDist(30, 5);
  for (int i = 0; i < 288; ++i) fixedLit[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  std::uint64_t dynamicBits = 14 + 3 * static_cast<std::uint64_t>(hclen), fixedBits = 0;
  for (const auto& r : runs)
    dynamicBits += clLen[r.first] + (r.first == 16 ? 2 : r.first == 17 ? 3 : r.first == 18 ? 7 : 0);
  for (int i = 0; i < 286; ++i) {
    dynamicBits += static_cast<std::uint64_t>(litFreq[i]) * litLen[i];
    fixedBits += static_cast<std::uint64_t>(litFreq[i]) * fixedLit[i];
  }
  for (int d = 0; d < 30; ++d) {
    dynamicBits += static_cast<std::uint64_t>(distFreq[d]) * distLen[d];
    fixedBits += static_cast<std::uint64_t>(distFreq[d]) * 5;
  }

  const bool dynamic = dynamicBits < fixedBits;
  w.Put(last ? 1 : 0, 1);
  w.Put(dynamic ? 2 : 1, 2);
  if (dynamic) {
    w.Put(static_cast<std::uint32_t>(hlit - 257), 5);
    w.Put(static_cast<std::uint32_t>(hdist - 1), 5);
    w.Put(static_cast<std::uint32_t>(hclen - 4), 4);
    for (int i = 0; i < hclen; ++i) w.Put(static_cast<std::uint32_t>(clLen[kOrder[i]]), 3);
    const std::vector<std::uint32_t> clCodes = Codes(clLen);
    for (const auto& [symbol, extra] : runs) {
      w.Put(clCodes[symbol], clLen[symbol]);
      if (symbol >= 16) w.Put(static_cast<std::uint32_t>(extra), symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
    }
  } else {
    litLen = fixedLit;
    distLen = fixedDist;
  }
  const std::vector<std::uint32_t> litCodes = Codes(litLen), distCodes = Codes(distLen);
  for (const Token& t : tokens) {
    if (t.distance == 0) {
      w.Put(litCodes[t.length], litLen[t.length]);
      continue;
    }
    const int l = LengthSymbol(t.length), d = DistanceSymbol(t.distance);
    w.Put(litCodes[257 + l], litLen[257 + l]);
    w.Put(static_cast<std::uint32_t>(t.length - kLenBase[l]), kLenExtra[l]);
    w.Put(distCodes[d], distLen[d]);
    w.Put(static_cast<std::uint32_t>(t.distance - kDistBase[d]), kDistExtra[d]);
  }
  w.Put(litCodes[256], litLen[256]);
}

}  // namespace

std::string ZlibCompress(std::string_view raw) {
  BitWriter w;
  w.Put(0x78, 8);  // deflate, 32 KiB window
  w.Put(0xDA, 8);  // the header's check bits, "best compression"
  const auto n = static_cast<int>(raw.size());
  auto byte = [&](int i) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[static_cast<std::size_t>(i)]));
  };
  auto hash = [&](int i) {
    return ((byte(i) << 10) ^ (byte(i + 1) << 5) ^ byte(i + 2)) & ((1u << kHashBits) - 1);
  };
  std::vector<int> head(std::size_t{1} << kHashBits, -1), prev(kWindow, -1);
  auto insert = [&](int i) {
    if (i + kMinMatch > n) return;
    const std::uint32_t h = hash(i);
    prev[static_cast<std::size_t>(i & (kWindow - 1))] = head[h];
    head[h] = i;
  };
  std::vector<Token> tokens;
  tokens.reserve(kBlockTokens);
  for (int pos = 0; pos < n;) {
    int best = 0, bestDistance = 0;
    if (pos + kMinMatch <= n) {
      const int most = std::min(kMaxMatch, n - pos);
      int candidate = head[hash(pos)];
      for (int chain = kMaxChain; candidate >= 0 && pos - candidate <= kWindow && chain > 0; --chain) {
        int length = 0;
        while (length < most && raw[static_cast<std::size_t>(candidate + length)] ==
                                    raw[static_cast<std::size_t>(pos + length)])
          ++length;
        if (length > best) {
          best = length;
          bestDistance = pos - candidate;
          if (length == most) break;
        }
        const int next = prev[static_cast<std::size_t>(candidate & (kWindow - 1))];
        if (next >= candidate) break;  // a slot a later position has taken over
        candidate = next;
      }
    }
    if (best >= kMinMatch) {
      tokens.push_back({static_cast<std::uint16_t>(best), static_cast<std::uint16_t>(bestDistance)});
      for (int i = 0; i < best; ++i) insert(pos + i);
      pos += best;
    } else {
      tokens.push_back({static_cast<std::uint16_t>(byte(pos)), 0});
      insert(pos);
      ++pos;
    }
    if (tokens.size() == kBlockTokens && pos < n) {
      WriteBlock(w, tokens, false);
      tokens.clear();
    }
  }
  WriteBlock(w, tokens, true);
  std::string& out = w.Flush();
  const std::uint32_t adler = Adler32(raw);
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xFF);
  return std::move(out);
}

}  // namespace plot
