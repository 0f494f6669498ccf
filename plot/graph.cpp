// The graphics device model: mode switching, viewport and clipping, pointer, colours, pixels and
// 8x8 texts, all drawn into one framebuffer that the attached host presents; texts are also
// remembered as labels. Lines and circles are drawn in raster.cpp.
#include "plot/graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "font/glyphs.h"
#include "plot/private/device.h"
#include "real6/extended.h"

namespace plot {

constinit detail::PixelWindow detail::pixelWindow;

detail::DeviceState& detail::Dev() {
  static DeviceState d;
  return d;
}

namespace {

using detail::DeviceState;
using detail::Dev;
using detail::PlotClipped;
using detail::Rect;

// ---- State ------------------------------------------------------------------------------

using detail::kDriverHercules;
using detail::kDriverVga;
constexpr std::size_t kMaxLabels = 512;

// PutPixel's view of the device, after every change of mode, viewport or pixel memory.
void UpdatePixelWindow(DeviceState& d) {
  detail::PixelWindow& w = detail::pixelWindow;
  w.pixels = d.fb.pixels.data();
  w.version = &d.fb.version;
  w.width = d.fb.width;
  w.left = d.vpX1;
  w.top = d.vpY1;
  w.x1 = d.clip.x1 - d.vpX1;
  w.y1 = d.clip.y1 - d.vpY1;
  w.x2 = d.clip.x2 - d.vpX1;
  w.y2 = d.clip.y2 - d.vpY1;
  w.origin = static_cast<std::ptrdiff_t>(w.top) * w.width + w.left;
}

void UpdateClip(DeviceState& d) {
  Rect r{0, 0, d.fb.width - 1, d.fb.height - 1};
  if (d.vpClip) {
    r.x1 = std::max(r.x1, d.vpX1);
    r.y1 = std::max(r.y1, d.vpY1);
    r.x2 = std::min(r.x2, d.vpX2);
    r.y2 = std::min(r.y2, d.vpY2);
  }
  d.clip = r;
  UpdatePixelWindow(d);
}

void ChooseMode(DeviceState& d) {
  const int w = d.fb.width, h = d.fb.height;
  if (w == 720 && h == 348) {
    d.driver = kDriverHercules;
    d.mode = 0;
  } else {
    d.driver = kDriverVga;
    d.mode = h >= 480 ? 2 : (h >= 350 ? 1 : 0);
  }
  d.aspect = (static_cast<real6::Extended>(h) / w) * (4.0_ext / 3.0_ext);
}

// What a new mode starts with: black background, white drawing in copy mode, the whole screen
// as the clipping viewport, the pointer at its corner.
void ResetDrawing(DeviceState& d) {
  d.bkColor = 0;
  d.color = 15;
  d.writeMode = CopyPut;
  d.vpX1 = 0;
  d.vpY1 = 0;
  d.vpX2 = d.fb.width - 1;
  d.vpY2 = d.fb.height - 1;
  d.vpClip = true;
  d.curX = d.curY = 0;
  UpdateClip(d);
}

// ---- Text labels ------------------------------------------------------------------------

bool Overlaps(const platform::TextLabel& l, int x1, int y1, int x2, int y2) {
  const int lx2 = l.x + 8 * static_cast<int>(l.text.size()) - 1, ly2 = l.y + 7;
  return l.x <= x2 && lx2 >= x1 && l.y <= y2 && ly2 >= y1;
}

// The label memory: a text replaces the labels under it; one in the background colour only
// removes them, as a wiped text must vanish from the terminal too.
void RecordLabel(DeviceState& d, int x, int y, std::string_view text, std::uint8_t color) {
  auto& labels = d.fb.labels;
  const int x2 = x + 8 * static_cast<int>(text.size()) - 1, y2 = y + 7;
  std::erase_if(labels, [&](const platform::TextLabel& l) { return Overlaps(l, x, y, x2, y2); });
  if (color == 0) return;
  if (labels.size() >= kMaxLabels) labels.erase(labels.begin());
  labels.push_back(platform::TextLabel{x, y, color, std::string(text)});
}

}  // namespace

// ---- Start, modes, errors ---------------------------------------------------------------

void Attach(platform::Host& host) {
  DeviceState& d = Dev();
  d.host = &host;
  host.AttachGraphics(&d.fb);
}

void ResetDevice(int width, int height) {
  DeviceState& d = Dev();
  platform::Host* host = d.host;
  const std::uint64_t version = d.fb.version;
  d.fb.width = width;
  d.fb.height = height;
  d.fb.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  d.fb.graphicsMode = false;
  d.fb.labels.clear();
  d.fb.labels.reserve(kMaxLabels);
  d.fb.version = version + 1;
  d.host = host;
  d.result = grOk;
  ChooseMode(d);
  ResetDrawing(d);
}

const platform::Framebuffer& Device() { return Dev().fb; }

void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view /*path*/) {
  DeviceState& d = Dev();
  const platform::GraphicsAdapter adapter =
      d.host ? d.host->DetectGraphics() : platform::GraphicsAdapter::None;
  if (adapter == platform::GraphicsAdapter::None) {
    d.result = grNotDetected;
    driver = grNotDetected;
    return;
  }
  ChooseMode(d);
  driver = d.driver;
  mode = d.mode;
  SetGraphMode(d.mode);
  d.result = grOk;
}

std::int16_t GraphResult() {
  DeviceState& d = Dev();
  const std::int16_t r = d.result;
  d.result = grOk;
  return r;
}

std::string GraphErrorMsg(std::int16_t code) {
  // The texts that name a file end in the driver's or the font's file name in brackets.
  struct Message {
    std::int16_t code;
    std::string_view text;
    std::string_view file;
  };
  static constexpr std::string_view kDriver = "VOMBER.DRV", kFont = "VOMBER.FNT";
  static constexpr std::array<Message, 16> kMessages = {{
      {0, "No error", ""},
      {-1, "Graphics not installed", ""},
      {-2, "Graphics hardware not detected", ""},
      {-3, "Device driver file not found", kDriver},
      {-4, "Invalid device driver file", kDriver},
      {-5, "Not enough memory to load driver", ""},
      {-6, "Out of memory in scan fill", ""},
      {-7, "Out of memory in flood fill", ""},
      {-8, "Font file not found", kFont},
      {-9, "Not enough memory to load font", ""},
      {-10, "Invalid graphics mode for selected driver", ""},
      {-11, "Graphics error", ""},
      {-12, "Graphics I/O error", ""},
      {-13, "Invalid font file", kFont},
      {-14, "Invalid font number", ""},
      {-18, "Invalid version", ""},
  }};
  for (const Message& m : kMessages) {
    if (m.code != code) continue;
    std::string text(m.text);
    if (!m.file.empty()) text.append(" (").append(m.file).append(")");
    return text;
  }
  return "Graphics error (" + std::to_string(code) + ")";
}

void SetBkColor(std::uint8_t color) { Dev().bkColor = color & 15; }
std::uint8_t GetBkColor() { return Dev().bkColor; }

void RestoreCrtMode() {
  DeviceState& d = Dev();
  d.fb.graphicsMode = false;
  ++d.fb.version;
  if (d.host) d.host->GraphicsModeChanged();
}

void SetGraphMode(std::int16_t /*mode*/) {
  DeviceState& d = Dev();
  std::fill(d.fb.pixels.begin(), d.fb.pixels.end(), std::uint8_t{0});
  d.fb.labels.clear();
  d.fb.graphicsMode = true;
  ++d.fb.version;
  ResetDrawing(d);
  if (d.host) d.host->GraphicsModeChanged();
}

std::int16_t GetGraphMode() { return Dev().mode; }
std::int16_t GetMaxX() { return static_cast<std::int16_t>(Dev().fb.width - 1); }
std::int16_t GetMaxY() { return static_cast<std::int16_t>(Dev().fb.height - 1); }

// ---- Drawing ----------------------------------------------------------------------------

void SetViewPort(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool clip) {
  DeviceState& d = Dev();
  d.vpX1 = x1;
  d.vpY1 = y1;
  d.vpX2 = x2;
  d.vpY2 = y2;
  d.vpClip = clip;
  d.curX = d.curY = 0;
  UpdateClip(d);
}

void SetColor(std::uint8_t color) { Dev().color = color & 15; }
std::uint8_t GetColor() { return Dev().color; }
void SetWriteMode(int mode) { Dev().writeMode = mode == XorPut ? XorPut : CopyPut; }

void MoveTo(std::int16_t x, std::int16_t y) {
  DeviceState& d = Dev();
  d.curX = x;
  d.curY = y;
}

// The pixels that PutPixel's fast path leaves: clipped ones, and any before the first mode or
// viewport was set.
void detail::PutPixelFull(std::int16_t x, std::int16_t y, std::uint16_t color) {
  DeviceState& d = Dev();
  UpdatePixelWindow(d);
  PlotClipped(d, d.vpX1 + x, d.vpY1 + y, static_cast<std::uint8_t>(color & 15));
  ++d.fb.version;
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
  DeviceState& d = Dev();
  const int ax = d.vpX1 + x, ay = d.vpY1 + y;
  const int ax2 = ax + 8 * static_cast<int>(text.size()) - 1;
  const Rect& c = d.clip;
  if (text.empty() || ax > c.x2 || ax2 < c.x1 || ay > c.y2 || ay + 7 < c.y1) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const font::Glyph& g = font::GlyphOf(static_cast<std::uint8_t>(text[i]));
    const int gx = ax + 8 * static_cast<int>(i);
    if (gx > c.x2 || gx + 7 < c.x1) continue;
    for (int row = 0; row < 8; ++row) {
      const std::uint8_t bits = g[row];
      for (int col = 0; bits != 0 && col < 8; ++col) {
        if (bits & (0x80u >> col)) PlotClipped(d, gx + col, ay + row, d.color);
      }
    }
  }
  RecordLabel(d, ax, ay, text, d.color);
  ++d.fb.version;
}

}  // namespace plot
