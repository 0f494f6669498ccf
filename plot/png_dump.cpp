// The framebuffer as a 4-bit palette PNG with the standard 16 colours, and back, in memory (the
// files are the platform's). libpng does the format, setjmp its error path.
#include "plot/png_dump.h"

#include <png.h>

#include <array>
#include <cstring>
#include <vector>

namespace plot {

namespace {

// libpng's faults jump back to the setjmp of the caller without a word on stderr: the caller
// says what failed in its own way.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// Packs one framebuffer row into two pixels a byte, the left one in the high nibble.
void PackRow(const platform::Framebuffer& fb, int y, std::vector<png_byte>& row) {
  std::fill(row.begin(), row.end(), png_byte{0});
  for (int x = 0; x < fb.width; ++x) {
    const png_byte v = fb.At(x, y) & 15;
    row[static_cast<std::size_t>(x / 2)] |= (x % 2 == 0) ? static_cast<png_byte>(v << 4) : v;
  }
}

// The row buffer lives in the caller, so that libpng's error jump skips no destructor.
bool WriteRows(png_structp png, png_infop info, const platform::Framebuffer& fb,
               std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height),
               4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint32_t rgb = platform::kPalette[i];
    palette[i] = png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                           static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < fb.height; ++y) {
    PackRow(fb, y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

// The palette index of an RGB colour, or -1 when it is none of the 16.
int PaletteIndex(const png_color& c) {
  const std::uint32_t rgb = (static_cast<std::uint32_t>(c.red) << 16) |
                            (static_cast<std::uint32_t>(c.green) << 8) | c.blue;
  for (std::size_t i = 0; i < platform::kPalette.size(); ++i) {
    if (platform::kPalette[i] == rgb) return static_cast<int>(i);
  }
  return -1;
}

// The picture's buffers live in the caller, so that libpng's error jump skips no destructor.
struct ReadBuffers {
  std::vector<png_byte> row;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};

bool ReadRows(png_structp png, png_infop info, ReadBuffers& buf) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) > 8 ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
    return false;
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) == 0) return false;
  std::array<int, 256> map{};
  map.fill(-1);
  for (int i = 0; i < count && i < 256; ++i)
    map[static_cast<std::size_t>(i)] = PaletteIndex(palette[i]);
  png_set_packing(png);  // one byte a pixel whatever the bit depth
  png_read_update_info(png, info);
  buf.width = static_cast<int>(png_get_image_width(png, info));
  buf.height = static_cast<int>(png_get_image_height(png, info));
  if (buf.width <= 0 || buf.height <= 0 || buf.width > 4096 || buf.height > 4096) return false;
  buf.row.resize(png_get_rowbytes(png, info));
  buf.pixels.resize(static_cast<std::size_t>(buf.width) * buf.height);
  for (int y = 0; y < buf.height; ++y) {
    png_read_row(png, buf.row.data(), nullptr);
    for (int x = 0; x < buf.width; ++x) {
      const int v = map[buf.row[static_cast<std::size_t>(x)]];
      if (v < 0) return false;
      buf.pixels[static_cast<std::size_t>(y) * buf.width + x] = static_cast<std::uint8_t>(v);
    }
  }
  return true;
}

}  // namespace

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  bytes->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

struct Source {
  std::string_view bytes;
  std::size_t at = 0;
};

void TakeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->bytes.size() - source->at < length) png_error(png, "short");
  std::memcpy(data, source->bytes.data() + source->at, length);
  source->at += length;
}

}  // namespace

bool EncodePng(const platform::Framebuffer& framebuffer, std::string& bytes) {
  bytes.clear();
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>((framebuffer.width + 1) / 2));
  bool ok = png != nullptr && info != nullptr;
  if (ok) {
    png_set_write_fn(png, &bytes, AppendBytes, FlushNothing);
    ok = WriteRows(png, info, framebuffer, row);
  }
  png_destroy_write_struct(&png, &info);
  return ok;
}

bool DecodePng(std::string_view bytes, platform::Framebuffer& framebuffer) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ReadBuffers buf;
  Source source{bytes};
  bool ok = png != nullptr && info != nullptr;
  if (ok) {
    png_set_read_fn(png, &source, TakeBytes);
    ok = ReadRows(png, info, buf);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return false;
  framebuffer.width = buf.width;
  framebuffer.height = buf.height;
  framebuffer.pixels = std::move(buf.pixels);
  ++framebuffer.version;
  return true;
}

}  // namespace plot
