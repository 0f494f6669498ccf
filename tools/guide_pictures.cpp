// Makes the pictures of docs/guide.md from the programs themselves: their screens run against
// the scripted host, the text screen drawn with the programs' own font, and runs of the shipped
// examples as the graphics mode shows them at their end. guide_pictures OUT-FOLDER, started in
// the repository root (the programs' default data folders).
#include <cstdio>
#include <functional>
#include <string>

#include "console/crt.h"
#include "font/text_picture.h"
#include "nbody/data_files.h"
#include "nbody/data_screens.h"
#include "nbody/parameters.h"
#include "nbody/random_bodies.h"
#include "nbody/setup.h"
#include "nbody/shell.h"
#include "nbody/simulation.h"
#include "platform/files/writer.h"
#include "platform/hosts/scripted_host.h"
#include "plot/graph.h"
#include "plot/png_dump.h"
#include "threebody/data_files.h"
#include "threebody/data_screens.h"
#include "threebody/parameters.h"
#include "threebody/setup.h"
#include "threebody/shell.h"
#include "threebody/simulation.h"

namespace {

std::string out;
bool failed = false;

// Runs a screen until it waits for a key the script does not have; the screen then shows what
// a person would see at that wait.
void UntilItWaits(platform::ScriptedHost& host, const std::function<void()>& screen,
                  const std::string& keys = "") {
  host.ClearKeys();
  host.Type(keys);
  try {
    screen();
  } catch (const platform::ScriptExhausted&) {
    return;
  }
  std::fprintf(stderr, "guide_pictures: a screen returned before its picture\n");
  failed = true;
}

void Save(const platform::Framebuffer& picture, const std::string& name) {
  const std::string path = out + "/" + name + ".png";
  std::string bytes;
  if (!plot::EncodePng(picture, bytes) || platform::WriteWholeFile(path, bytes) != platform::FileFault::None) {
    std::fprintf(stderr, "guide_pictures: cannot write %s\n", path.c_str());
    failed = true;
    return;
  }
  std::printf("%s\n", path.c_str());
}

void TextPicture(const std::string& name) {
  Save(font::TextScreenPicture(console::Screen()), name);
}
void RunPicture(const std::string& name) { Save(plot::Device(), name); }

bool LoadNBody(const char* file) {
  nbody::SetDefaults();
  nbody::params.filnavn = file;
  if (nbody::LoadDataFile()) return true;
  std::fprintf(stderr, "guide_pictures: cannot load vbndata/%s\n", file);
  failed = true;
  return false;
}

bool LoadThreeBody(const char* file) {
  threebody::SetDefaults();
  threebody::params.filnavn = file;
  if (threebody::LoadDataFile()) return true;
  std::fprintf(stderr, "guide_pictures: cannot load vb3data/%s\n", file);
  failed = true;
  return false;
}

void NBodyPictures(platform::ScriptedHost& host) {
  nbody::SetDefaults();
  UntilItWaits(host, nbody::MainMenu);
  TextPicture("vombern-menu");
  if (LoadNBody("solsys.vbn")) {
    UntilItWaits(host, nbody::Data1Menu);
    TextPicture("vombern-data1");
    UntilItWaits(host, nbody::Data2Menu);
    TextPicture("vombern-data2");
    UntilItWaits(host, nbody::DataFileMenu);
    TextPicture("vombern-datafiler");
  }
  if (LoadNBody("slynge.vbn")) {
    UntilItWaits(host, [] { nbody::SetupMenu(); });
    RunPicture("vombern-opstilling");
  }
  nbody::SetDefaults();
  UntilItWaits(host, nbody::RandomMenu);
  TextPicture("vombern-rafling");
  for (const char* file : {"solsys", "kepler", "baner", "slynge", "trojan", "kepler16", "sjm"}) {
    if (!LoadNBody((std::string(file) + ".vbn").c_str())) continue;
    UntilItWaits(host, nbody::RunSimulation);
    RunPicture(std::string("vombern-") + file);
  }
}

void ThreeBodyPictures(platform::ScriptedHost& host) {
  threebody::SetDefaults();
  UntilItWaits(host, threebody::MainMenu);
  TextPicture("vomber3-menu");
  if (LoadThreeBody("maane.vb3")) {
    UntilItWaits(host, threebody::Data1Menu);
    TextPicture("vomber3-data1");
    UntilItWaits(host, threebody::Data2Menu);
    TextPicture("vomber3-data2");
  }
  threebody::SetDefaults();
  {
    UntilItWaits(host, [] { threebody::SetupMenu(); });
    RunPicture("vomber3-opstilling");
  }
  for (const char* file : {"maane", "ottetal", "pythagor", "trekant", "lagrange"}) {
    if (!LoadThreeBody((std::string(file) + ".vb3").c_str())) continue;
    threebody::params.sinke = 0;  // the scripted host's clock is virtual; this only saves calls
    UntilItWaits(host, threebody::RunSimulation);
    RunPicture(std::string("vomber3-") + file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: guide_pictures OUT-FOLDER\n");
    return 2;
  }
  out = argv[1];
  platform::ScriptedHost host;
  console::Attach(host);
  plot::Attach(host);
  NBodyPictures(host);
  ThreeBodyPictures(host);
  return failed ? 1 : 0;
}
