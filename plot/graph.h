// The graphics device: a 16-colour framebuffer with a current pointer, drawing colour, write
// mode, viewport with clipping and an 8x8 font. A model with no OS calls; the attached host
// shows the framebuffer while graphics mode is on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/host.h"
#include "real6/plain_twins.h"

namespace plot {

// GraphResult codes used here.
inline constexpr std::int16_t grOk = 0;
inline constexpr std::int16_t grNoInitGraph = -1;
inline constexpr std::int16_t grNotDetected = -2;

inline constexpr int CopyPut = 0;
inline constexpr int XorPut = 1;

// Binds the device to a host and gives the host the framebuffer to present. The mode size is
// 640x480 unless a test asks for 640x350, 640x200 or 720x348 before InitGraph.
void Attach(platform::Host& host);
void ResetDevice(int width = 640, int height = 480);
const platform::Framebuffer& Device();

void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
std::int16_t GraphResult();  // the last outcome; reading it resets it to 0
std::string GraphErrorMsg(std::int16_t code);
void SetBkColor(std::uint8_t color);
std::uint8_t GetBkColor();
void RestoreCrtMode();
void SetGraphMode(std::int16_t mode);  // clears; viewport, colour, write mode and pointer reset
std::int16_t GetGraphMode();
std::int16_t GetMaxX();
std::int16_t GetMaxY();
void SetViewPort(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool clip);
void SetColor(std::uint8_t color);
std::uint8_t GetColor();
void SetWriteMode(int mode);
void MoveTo(std::int16_t x, std::int16_t y);
void LineTo(std::int16_t x, std::int16_t y);
inline void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t color);  // below
void Circle(std::int16_t x, std::int16_t y, std::uint16_t radius);
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);

// ---- PutPixel ---------------------------------------------------------------------------
// A run puts one pixel per body on every step, so a visible pixel costs a clip test and a store
// here; the rest (a clipped pixel, a device not set up yet) takes the full path in graph.cpp.
namespace detail {

// What the fast path needs, renewed by the device whenever the mode, the viewport or the pixel
// memory changes. It starts empty, so that a pixel before any of these takes the full path.
struct PixelWindow {
  std::uint8_t* pixels = nullptr;  // absolute pixel (0, 0)
  std::uint64_t* version = nullptr;
  int width = 0;
  int left = 0, top = 0;                 // the viewport's top-left corner, absolute
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // the pixels that may be drawn, viewport-relative
  std::ptrdiff_t origin = 0;             // the index of the viewport's pixel (0, 0)
};
extern constinit PixelWindow pixelWindow;

void PutPixelFull(std::int16_t x, std::int16_t y, std::uint16_t color);

}  // namespace detail

inline void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t color) {
  const detail::PixelWindow& w = detail::pixelWindow;
  if (!real6::kPlainTwins && x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2) [[likely]] {
    w.pixels[w.origin + std::ptrdiff_t{y} * w.width + x] = static_cast<std::uint8_t>(color & 15);
    ++*w.version;
  } else {
    detail::PutPixelFull(x, y, color);
  }
}

}  // namespace plot
