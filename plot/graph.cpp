// The graphics device model: mode switching, viewport and clipping, pointer, colours, copy and
// exclusive-or lines, pixels, aspect-corrected circles and 8x8 texts, all drawn into one
// framebuffer that the attached host presents. Texts are also remembered as labels.
#include "plot/graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "plot/font.h"

namespace plot {

constinit detail::PixelWindow detail::pixelWindow;

namespace {

// ---- State ------------------------------------------------------------------------------

// The driver and mode numbers this device reports; one mode per screen size.
constexpr std::int16_t kDriverVga = 9;
constexpr std::int16_t kDriverHercules = 7;
constexpr std::size_t kMaxLabels = 512;

struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; empty when x1 > x2 or y1 > y2
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct DeviceState {
  platform::Framebuffer fb;
  platform::Host* host = nullptr;
  std::int16_t result = grOk;
  std::int16_t driver = kDriverVga;
  std::int16_t mode = 2;
  std::uint8_t bkColor = 0;
  std::uint8_t color = 15;
  int writeMode = CopyPut;
  int vpX1 = 0, vpY1 = 0, vpX2 = 639, vpY2 = 479;
  bool vpClip = true;
  Rect clip{0, 0, 639, 479};  // absolute pixels that may be drawn: screen, or screen and viewport
  int curX = 0, curY = 0;     // the pointer, viewport-relative
  long double aspect = 1.0L;  // vertical radius of a circle per unit of horizontal radius
};

DeviceState& Dev() {
  static DeviceState d;
  return d;
}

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
  d.aspect = (static_cast<long double>(h) / w) * (4.0L / 3.0L);
}

// Absolute pixel, already known to lie inside the clip rectangle.
inline void Plot(DeviceState& d, int x, int y, std::uint8_t c) {
  d.fb.pixels[static_cast<std::size_t>(y) * d.fb.width + x] = c;
}

inline void PlotClipped(DeviceState& d, int x, int y, std::uint8_t c) {
  if (d.clip.Contains(x, y)) Plot(d, x, y, c);
}

// ---- Lines ------------------------------------------------------------------------------

// Division rounding towards minus and plus infinity, for b > 0.
inline long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// A Bresenham line from (x0, y0) to (x1, y1), absolute. Pixel i along the major axis has minor
// offset floor((2*i*dminor + dmajor) / (2*dmajor)), so the range of i that falls inside the clip
// rectangle is found exactly and only those pixels are visited: clipping never changes which
// pixels a line has, and far-off lines cost nothing.
void DrawLine(DeviceState& d, long long x0, long long y0, long long x1, long long y1) {
  const Rect& c = d.clip;
  if (c.x1 > c.x2 || c.y1 > c.y2) return;
  const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  // Major coordinate a, minor coordinate b, and the clip bounds along each.
  const long long a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const long long da = xMajor ? x1 - x0 : y1 - y0, db = xMajor ? y1 - y0 : x1 - x0;
  const long long aLo = xMajor ? c.x1 : c.y1, aHi = xMajor ? c.x2 : c.y2;
  const long long bLo = xMajor ? c.y1 : c.x1, bHi = xMajor ? c.y2 : c.x2;
  const long long sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
  const long long n = std::llabs(da), m = std::llabs(db);

  // i range from the major axis: a0 + sa*i within [aLo, aHi].
  long long iLo = sa > 0 ? aLo - a0 : a0 - aHi;
  long long iHi = sa > 0 ? aHi - a0 : a0 - aLo;
  iLo = std::max(iLo, 0LL);
  iHi = std::min(iHi, n);
  // Minor offsets allowed: b0 + sb*k within [bLo, bHi].
  const long long kLo = sb > 0 ? bLo - b0 : b0 - bHi;
  const long long kHi = sb > 0 ? bHi - b0 : b0 - bLo;
  if (m == 0) {
    if (kLo > 0 || kHi < 0) return;
  } else {
    // offset(i) >= kLo  <=>  i >= ((2*kLo - 1) * n) / (2*m); offset(i) <= kHi likewise.
    iLo = std::max(iLo, CeilDiv((2 * kLo - 1) * n, 2 * m));
    iHi = std::min(iHi, CeilDiv((2 * kHi + 1) * n, 2 * m) - 1);
  }
  if (iLo > iHi) return;

  const long long den = 2 * std::max(n, 1LL);
  long long num = 2 * iLo * m + std::max(n, 1LL);  // offset = num / den, kept incrementally
  long long k = num / den;
  num -= k * den;
  const std::uint8_t col = d.color & 15;
  const bool xorMode = d.writeMode == XorPut;
  for (long long i = iLo; i <= iHi; ++i) {
    const long long a = a0 + sa * i, b = b0 + sb * k;
    const int px = static_cast<int>(xMajor ? a : b), py = static_cast<int>(xMajor ? b : a);
    std::uint8_t& p = d.fb.pixels[static_cast<std::size_t>(py) * d.fb.width + px];
    p = xorMode ? static_cast<std::uint8_t>(p ^ col) : col;
    num += 2 * m;
    if (num >= den) {
      num -= den;
      ++k;
    }
  }
}

// ---- Circles ----------------------------------------------------------------------------

// The four points of an outline that share one quadrant offset, absolute centre (cx, cy).
inline void Plot4(DeviceState& d, int cx, int cy, int dx, int dy, std::uint8_t c) {
  PlotClipped(d, cx + dx, cy + dy, c);
  PlotClipped(d, cx - dx, cy + dy, c);
  PlotClipped(d, cx + dx, cy - dy, c);
  PlotClipped(d, cx - dx, cy - dy, c);
}

// Midpoint circle: eight-fold symmetric, for square pixels.
void DrawRound(DeviceState& d, int cx, int cy, int r, std::uint8_t c) {
  int x = r, y = 0;
  long long err = 1 - r;
  while (y <= x) {
    Plot4(d, cx, cy, x, y, c);
    Plot4(d, cx, cy, y, x, c);
    ++y;
    if (err < 0) {
      err += 2LL * y + 1;
    } else {
      --x;
      err += 2LL * (y - x) + 1;
    }
  }
}

// Midpoint ellipse with horizontal radius rx and vertical radius ry (both > 0). The decision
// terms reach rx^2 * ry^2, beyond 64 bits for the largest radii.
__extension__ typedef __int128 Wide;

void DrawEllipse(DeviceState& d, int cx, int cy, Wide rx, Wide ry, std::uint8_t c) {
  const Wide rx2 = rx * rx, ry2 = ry * ry;
  Wide x = 0, y = ry;
  Wide px = 0, py = 2 * rx2 * y;
  Wide p = ry2 - rx2 * ry + rx2 / 4;  // region 1: slope above -1
  while (px < py) {
    Plot4(d, cx, cy, static_cast<int>(x), static_cast<int>(y), c);
    ++x;
    px += 2 * ry2;
    if (p < 0) {
      p += ry2 + px;
    } else {
      --y;
      py -= 2 * rx2;
      p += ry2 + px - py;
    }
  }
  p = ry2 * (2 * x + 1) * (2 * x + 1) / 4 + rx2 * (y - 1) * (y - 1) - rx2 * ry2;
  while (y >= 0) {  // region 2
    Plot4(d, cx, cy, static_cast<int>(x), static_cast<int>(y), c);
    --y;
    py -= 2 * rx2;
    if (p > 0) {
      p += rx2 - py;
    } else {
      ++x;
      px += 2 * ry2;
      p += rx2 - py + px;
    }
  }
}

// True when no pixel of the outline can be visible: its box misses the clip rectangle, or the
// clip rectangle lies wholly inside the ring.
bool OutlineInvisible(const Rect& c, int cx, int cy, long long rx, long long ry) {
  if (c.x1 > c.x2 || c.y1 > c.y2) return true;
  if (cx + rx < c.x1 || cx - rx > c.x2 || cy + ry < c.y1 || cy - ry > c.y2) return true;
  if (rx < 64 || ry < 64) return false;  // small outlines cost less than the test
  const long double a = static_cast<long double>(rx - 2), b = static_cast<long double>(ry - 2);
  for (const int x : {c.x1, c.x2}) {
    for (const int y : {c.y1, c.y2}) {
      const long double u = (x - cx) / a, v = (y - cy) / b;
      if (u * u + v * v >= 1.0L) return false;
    }
  }
  return true;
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
  d.bkColor = 0;
  d.color = 15;
  d.writeMode = CopyPut;
  d.vpX1 = 0;
  d.vpY1 = 0;
  d.vpX2 = width - 1;
  d.vpY2 = height - 1;
  d.vpClip = true;
  d.curX = d.curY = 0;
  ChooseMode(d);
  UpdateClip(d);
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

void LineTo(std::int16_t x, std::int16_t y) {
  DeviceState& d = Dev();
  DrawLine(d, d.vpX1 + d.curX, d.vpY1 + d.curY, d.vpX1 + x, d.vpY1 + y);
  d.curX = x;
  d.curY = y;
  ++d.fb.version;
}

// The pixels that PutPixel's fast path leaves: clipped ones, and any before the first mode or
// viewport was set.
void detail::PutPixelFull(std::int16_t x, std::int16_t y, std::uint16_t color) {
  DeviceState& d = Dev();
  UpdatePixelWindow(d);
  PlotClipped(d, d.vpX1 + x, d.vpY1 + y, static_cast<std::uint8_t>(color & 15));
  ++d.fb.version;
}

void Circle(std::int16_t x, std::int16_t y, std::uint16_t radius) {
  DeviceState& d = Dev();
  const int cx = d.vpX1 + x, cy = d.vpY1 + y;
  const long long rx = radius;
  // rintl rounds half to even like Round, without nearbyintl's costly save of the FPU state.
  const long long ry =
      d.aspect == 1.0L ? rx : std::llrintl(static_cast<long double>(radius) * d.aspect);
  if (OutlineInvisible(d.clip, cx, cy, rx, ry)) return;
  const std::uint8_t c = d.color;
  if (rx == 0) {
    PlotClipped(d, cx, cy, c);
  } else if (ry == rx) {
    DrawRound(d, cx, cy, static_cast<int>(rx), c);
  } else if (ry == 0) {
    for (long long i = -rx; i <= rx; ++i) PlotClipped(d, static_cast<int>(cx + i), cy, c);
  } else {
    DrawEllipse(d, cx, cy, rx, ry, c);
  }
  ++d.fb.version;
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
  DeviceState& d = Dev();
  const int ax = d.vpX1 + x, ay = d.vpY1 + y;
  const int ax2 = ax + 8 * static_cast<int>(text.size()) - 1;
  const Rect& c = d.clip;
  if (text.empty() || ax > c.x2 || ax2 < c.x1 || ay > c.y2 || ay + 7 < c.y1) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = GlyphOf(static_cast<std::uint8_t>(text[i]));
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
