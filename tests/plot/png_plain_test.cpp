// The PNG coder of our own (the browser's) against the PNG dump of the build (libpng on the
// desktop): the pictures of the guides and the golden pictures come back pixel for pixel, read by
// either, and compress about as well as libpng does; the deflate stream itself round-trips the
// inputs at its edges and refuses a damaged one.
#include "plot/png_plain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "plot/deflate.h"
#include "plot/png_dump.h"

namespace {

std::vector<std::string> Pictures() {
  std::vector<std::string> paths;
  for (const char* folder : {"docs/pictures", "tests/plot/golden"})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
  return paths;
}

TEST(PngPlain, PicturesComeBackWholeAndAboutAsSmallAsLibpngMakesThem) {
  const std::vector<std::string> paths = Pictures();
  ASSERT_GE(paths.size(), 10u);
  std::size_t ours = 0, theirs = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const platform::FileContents file = platform::ReadWholeFileAt(path, std::size_t{16} << 20);
    ASSERT_EQ(file.fault, platform::FileFault::None);
    platform::Framebuffer picture;
    ASSERT_TRUE(plot::DecodePng(file.bytes, picture));
    std::string plain, dumped;
    ASSERT_TRUE(plot::plain::EncodePng(picture, plain));
    ASSERT_TRUE(plot::EncodePng(picture, dumped));
    for (const bool byDump : {false, true}) {
      platform::Framebuffer back;
      ASSERT_TRUE(byDump ? plot::DecodePng(plain, back) : plot::plain::DecodePng(plain, back)) << byDump;
      EXPECT_EQ(back.width, picture.width);
      EXPECT_EQ(back.height, picture.height);
      EXPECT_EQ(back.pixels, picture.pixels) << byDump;
    }
    // Each within half again the dump's size, and a stored picture would be 30 times that.
    EXPECT_LE(plain.size(), dumped.size() * 3 / 2 + 64) << plain.size() << " against " << dumped.size();
    ours += plain.size();
    theirs += dumped.size();
  }
  RecordProperty("plain_bytes", static_cast<int>(ours));
  RecordProperty("dump_bytes", static_cast<int>(theirs));
  EXPECT_LE(ours, theirs * 5 / 4) << ours << " against " << theirs;
}

std::string Noise(std::size_t size) {
  std::string s(size, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

TEST(Deflate, RoundTripsTheInputsAtItsEdges) {
  std::string runs;  // short and long repeats, some at the longest distance
  for (int i = 0; i < 5000; ++i)
    runs += std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 7));
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"one byte", "x"},
      {"zeros", std::string(200000, '\0')},
      {"noise over several blocks", Noise(70000)},
      {"runs", runs},
      {"noise repeated", Noise(40000) + Noise(40000)},
  };
  for (const auto& [name, raw] : cases) {
    SCOPED_TRACE(name);
    const std::string stream = plot::ZlibCompress(raw);
    std::string back;
    ASSERT_TRUE(plot::ZlibInflate(stream, back));
    EXPECT_TRUE(back == raw);
    EXPECT_LE(stream.size(), raw.size() + raw.size() / 50 + 16);
  }
  EXPECT_LT(plot::ZlibCompress(std::string(200000, '\0')).size(), 500u);
}

TEST(Deflate, RefusesADamagedStream) {
  const std::string raw = Noise(1000) + std::string(1000, 'q');
  const std::string stream = plot::ZlibCompress(raw);
  std::string back;
  std::string damaged = stream;
  damaged[damaged.size() - 1] = static_cast<char>(damaged.back() ^ 1);  // the check sum
  EXPECT_FALSE(plot::ZlibInflate(damaged, back));
  damaged = stream;
  damaged[1] = static_cast<char>(damaged[1] ^ 1);  // the header's check
  EXPECT_FALSE(plot::ZlibInflate(damaged, back));
  EXPECT_FALSE(plot::ZlibInflate(stream.substr(0, stream.size() / 2), back));
}

}  // namespace
