// The native build's screen after a key script, as a PNG, for the browser tests to compare the
// page's canvas with: a program started as the page starts it (defaults, the data folder of the
// current folder), keys typed until the script runs out, then what the screen shows at that wait:
// the picture in graphics mode, else the text screen in the programs' font with the cursor as
// the page draws it (the cell's two bottom rows in its colour).
// Usage: web_reference vombern|vomber3 KEYS OUT.png [PRINTED.txt]
//        web_reference glyphs: the programs' 8x8 font for the printable ASCII characters, a line
//        "code hex" each (the rows top first), for the tests that read a text in a picture.
// PRINTED.txt: what the printer got, as the page offers it (UTF-8, no carriage returns).
// KEYS: characters, and \r ENTER, \e ESC, \b BACKSPACE, \d and \u the arrows down and up, \9 F9 (at
// the next wait for a key, so that a run goes on to its end before it).
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "console/crt.h"
#include "font/glyphs.h"
#include "font/text_picture.h"
#include "nbody/batch.h"
#include "nbody/shell.h"
#include "platform/cp865.h"
#include "platform/hosts/scripted_host.h"
#include "plot/graph.h"
#include "plot/png_dump.h"
#include "screens/program_start.h"
#include "threebody/batch.h"
#include "threebody/shell.h"

namespace {

bool WritePng(const platform::Framebuffer& picture, const char* path) {
  std::string bytes;
  if (!plot::EncodePng(picture, bytes)) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// A key the run's key tests never see: the next wait for a key takes it.
constexpr int kAtTheWait = 1'000'000'000;

void TypeKeys(platform::ScriptedHost& host, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\\' || i + 1 == keys.size()) {
      host.Type(keys.substr(i, 1));
      continue;
    }
    switch (const char c = keys[++i]) {
      case 'r': host.Enter(); break;
      case 'e': host.Escape(); break;
      case 'b': host.Press({platform::key::kBackspace, 0}); break;
      case 'd': host.Press({0, platform::scan::kDown}); break;
      case 'u': host.Press({0, platform::scan::kUp}); break;
      case '9': host.Press({0, platform::scan::kF1 + 8}, kAtTheWait); break;
      default: host.Type(std::string(1, c)); break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "glyphs") {
    for (int c = 32; c <= 126; ++c) {
      std::printf("%d ", c);
      for (const std::uint8_t row : font::GlyphOf(static_cast<std::uint8_t>(c))) std::printf("%02x", row);
      std::printf("\n");
    }
    return 0;
  }
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: web_reference vombern|vomber3 KEYS OUT.png [PRINTED.txt]\n");
    return 2;
  }
  const std::string program = argv[1];
  const bool nbody = program == "vombern";
  const char* const noArgs[] = {argv[0]};
  const screens::CommandLine request = screens::ReadCommandLine(1, noArgs);
  if (nbody ? nbody::StartOutsideTheScreens(request) : threebody::StartOutsideTheScreens(request)) return 2;
  platform::ScriptedHost host;
  console::Attach(host);
  plot::Attach(host);
  TypeKeys(host, argv[2]);
  try {
    nbody ? nbody::RunProgramAsLoaded() : threebody::RunProgramAsLoaded();
    std::fprintf(stderr, "web_reference: the program ended before the keys ran out\n");
    return 1;
  } catch (const platform::ScriptExhausted&) {
  }
  if (argc == 5) {
    std::string text;
    for (const char c : platform::Cp865ToUtf8(host.Printed()))
      if (c != '\r') text += c;
    std::ofstream(argv[4], std::ios::binary) << text;
  }
  const platform::Framebuffer& device = plot::Device();
  if (device.graphicsMode) return WritePng(device, argv[3]) ? 0 : 1;
  platform::Framebuffer picture = font::TextScreenPicture(console::Screen());
  const platform::TextScreen& text = console::Screen();
  if (text.cursorColumn >= 1 && text.cursorColumn <= platform::kTextColumns && text.cursorRow >= 1 &&
      text.cursorRow <= platform::kTextRows) {
    const std::uint8_t colour = text.At(text.cursorColumn, text.cursorRow).fg & 15;
    for (int y = font::kTextCellHeight - 2; y < font::kTextCellHeight; ++y)
      for (int x = 0; x < font::kTextCellWidth; ++x)
        picture.pixels[static_cast<std::size_t>((text.cursorRow - 1) * font::kTextCellHeight + y) * picture.width +
                       (text.cursorColumn - 1) * font::kTextCellWidth + x] = colour;
  }
  return WritePng(picture, argv[3]) ? 0 : 1;
}
