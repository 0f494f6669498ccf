// The graphics device: a 16-colour framebuffer with a current pointer, drawing colour, write
// mode, viewport with clipping and an 8x8 font. A model with no OS calls; the attached host
// shows the framebuffer while graphics mode is on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/host.h"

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
void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t color);
void Circle(std::int16_t x, std::int16_t y, std::uint16_t radius);
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);

}  // namespace plot
