// vombern's set-up view from the main menu: opened only by its key or control, and a run started
// in it that is the batch run of the saved values, whose file Data 1 makes of the digits typed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nbody/batch.h"
#include "nbody/data_files.h"
#include "nbody/data_screens.h"
#include "setup_fixture.h"

namespace nbody::test {
namespace {

// The view's key is a 0 and Ctrl+F11's scan code, or the menu's control; the character 137
// typed alone (code page 865's e with diaeresis) only redraws the menu, as it always did. In the
// view the pointer is on and its keys are controls; back in the menu only its own control.
TEST_F(SetupTest, MainMenuOpensTheViewOnlyByItsKey) {
  bool pointerInView = false;
  std::vector<std::string> labels;
  host.SetPresentObserver([&] {
    if (!plot::Device().graphicsMode) return;
    pointerInView = host.PointerEnabled();
    labels.clear();
    for (const platform::Control& c : host.Controls()) labels.push_back(c.label);
  });
  host.Type("\x89");
  RunUntilScriptEnds([] { RunProgramAsLoaded(); });
  EXPECT_FALSE(plot::Device().graphicsMode);
  EXPECT_EQ(Row(19).substr(47, 7), "< >...?");
  ASSERT_EQ(host.Controls().size(), 1U);
  EXPECT_EQ(host.Controls()[0].label, "Opstilling");

  for (const bool byControl : {false, true}) {
    SetDefaults();
    if (byControl) {
      host.Click("Opstilling");
    } else {
      host.Press({0, platform::scan::kCtrlF11});
    }
    RunUntilScriptEnds([] { RunProgramAsLoaded(); });
    EXPECT_TRUE(plot::Device().graphicsMode) << byControl;
    EXPECT_TRUE(host.PointerEnabled()) << byControl;
    EXPECT_EQ(labels, (std::vector<std::string>{"Start", "Fortryd", "Ny vombe", "Fjern", "N\xc3\xa6ste",
                                                "Sted/pil", "Venstre", "H\xc3\xb8jre", "Op", "Ned",
                                                "Tilbage"}));
    host.ClearKeys();
  }
  ThroughTheMenu([&] { host.Click("Fjern"); });
  EXPECT_EQ(params.N, 13);
  EXPECT_FALSE(host.PointerEnabled());
}

// Dragged in the view, saved, started from the view: the run's stop data saved as start data
// are the batch run's of the saved file, byte for byte; and that file is the one Data 1 makes
// of the shown digits typed.
TEST_F(SetupTest, RunFromTheViewIsTheBatchRunOfTheSavedFile) {
  params.tstop = 1.5_ext;
  float x = 0, y = 0, tx = 0, ty = 0;
  DiscOf(2, x, y);
  View([] {});
  const double years = ShownArrowYears();
  tx = x;
  ty = y - static_cast<float>(static_cast<double>(params.vy[2]) * years * static_cast<double>(plot::Ks().ksYscale));
  host.Press({0, platform::scan::kCtrlF11});
  host.Drag(x, y, x + 25, y - 12);
  host.Drag(tx + 25, ty - 12, tx + 25 + 9, ty - 12 + 3);
  host.Escape();
  host.Type("52view.vbn\r\r");  // Gem datafil as view.vbn
  host.Press({0, platform::scan::kCtrlF11});
  host.Type("S");
  host.Type("x", 1'000'000'000);  // the wait at the run's end
  host.Type("25\r");              // Data 1: "Nye startdata = stopdata"
  host.Type("52menu.vbn\r\r");
  host.Escape();
  host.Type("j\r");
  RunToReturn([] { RunProgramAsLoaded(); });
  const std::string saved = ReadFile("view.vbn");
  ASSERT_FALSE(saved.empty());
  EXPECT_FALSE(host.PhasesSeen().empty());

  SetDefaults();
  UseDirectory(dir);
  const std::string out = dir + "/batch.vbn", in = dir + "/view.vbn";
  const std::vector<std::string_view> args{"--run", "--save", out, in};
  EXPECT_EQ(StartOutsideTheScreens(screens::ParseCommandLine(args)), 0);
  console::Attach(host);  // the batch run attached its own host
  plot::Attach(host);
  EXPECT_EQ(ReadFile("batch.vbn"), ReadFile("menu.vbn"));

  // The dragged values typed into Data 1 of the defaults make the same file.
  SetDefaults();
  UseDirectory(dir);
  params.tstop = 1.5_ext;
  NBodyParameters typed;
  ASSERT_TRUE(ParseDataFile(saved, typed));
  host.ClearKeys();
  host.Type("12\r" + TypedDigits(typed.x[2]) + "\r" + TypedDigits(typed.y[2]) + "\r\r");
  host.Type("22\r" + TypedDigits(typed.vx[2]) + "\r" + TypedDigits(typed.vy[2]) + "\r\r\r");
  RunToReturn([] { Data1Menu(); });
  EXPECT_EQ(FormatDataFile(params), saved);
}

}  // namespace
}  // namespace nbody::test
