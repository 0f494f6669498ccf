// The PNG dump: a framebuffer written and read back is the same, and what cannot be read fails
// cleanly instead of giving a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/png_file.h"
#include "plot/png_dump.h"

namespace {

platform::Framebuffer Pattern(int w, int h) {
  platform::Framebuffer fb;
  fb.width = w;
  fb.height = h;
  fb.pixels.assign(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      fb.pixels[static_cast<std::size_t>(y) * w + x] = (x * 7 + y * 3) % 16;
  return fb;
}

TEST(Png, RoundTripKeepsEveryPixel) {
  for (const int w : {640, 33}) {  // an odd width fills half of the last byte
    const platform::Framebuffer fb = Pattern(w, 21);
    const std::string path = testing::TempDir() + "roundtrip.png";
    ASSERT_TRUE(png_file::Write(fb, path));
    platform::Framebuffer back;
    ASSERT_TRUE(png_file::Read(path, back));
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, 21);
    EXPECT_EQ(back.pixels, fb.pixels);
    std::remove(path.c_str());
  }
}

TEST(Png, UnreadableFilesFail) {
  platform::Framebuffer fb = Pattern(4, 4);
  const auto before = fb.pixels;
  EXPECT_FALSE(png_file::Read(testing::TempDir() + "no-such-picture.png", fb));
  EXPECT_FALSE(png_file::Write(fb, "/nonexistent-dir/x.png"));

  // A picture cut short half-way.
  const std::string path = testing::TempDir() + "cut.png";
  ASSERT_TRUE(png_file::Write(Pattern(640, 480), path));
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  }
  EXPECT_FALSE(png_file::Read(path, fb));
  { std::ofstream(path, std::ios::trunc) << "not a picture"; }
  EXPECT_FALSE(png_file::Read(path, fb));
  EXPECT_EQ(fb.pixels, before);  // a failed read leaves the framebuffer alone
  std::remove(path.c_str());
}


// A PNG is made and read in memory; whatever is wrong with it, libpng says nothing on stderr (the
// caller says what failed, in one line of its own).
TEST(Png, BrokenPicturesFailWithoutAWordOnStderr) {
  std::string bytes;
  ASSERT_TRUE(plot::EncodePng(Pattern(64, 48), bytes));
  std::string flipped = bytes;
  flipped[40] = static_cast<char>(flipped[40] ^ 0x55);
  const std::string inputs[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 8), flipped,
                                "not a picture", ""};
  for (const std::string& input : inputs) {
    platform::Framebuffer fb = Pattern(4, 4);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plot::DecodePng(input, fb)) << input.size();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << input.size();
  }
  platform::Framebuffer back;
  ASSERT_TRUE(plot::DecodePng(bytes, back));
  EXPECT_EQ(back.pixels, Pattern(64, 48).pixels);
}

}  // namespace
