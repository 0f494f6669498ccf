// The field loop that the Data screens of both programs run, Data 2's field groups with their
// shared edits, and the recomputation of ymin after a change of the KS width or of fyx.
#include "screens/field_loop.h"

#include <array>

#include "console/crt.h"
#include "console/edit.h"
#include "screens/layout.h"
#include "real6/extended.h"

namespace screens {

// Each pass of the loop reopens the lower window, reads one key, hands it to act and calls show,
// and tests for ENTER last, so act sees that key too and the data are redrawn before the return.
// Data2FieldLoop only picks a title and prompt and then runs the same loop. The time and number
// edits test the key themselves and ignore other keys, while the KS edits finish in RecomputeYmin,
// so ymin follows a new xmin, xmax or fyx.
void FieldLoop(std::string_view title, std::string_view prompt, char menuKey,
               void (*act)(char menuKey, char key), void (*show)()) {
  for (;;) {
    OpenWindow(19, 25, kGreen);
    WriteAt(23, 1, title);
    WriteAt(15, 3, prompt);
    const char key = console::ReadKey();
    console::GotoXY(45, 3);
    console::Write(key);
    act(menuKey, key);
    show();
    if (key == kEnter) return;
  }
}

void Data2FieldLoop(char menuKey, char flagsKey, void (*act)(char menuKey, char key),
                    void (*show)()) {
  static constexpr std::array<std::string_view, 4> kTitles = {
      "*** Nye data for flag (toggle) ***", "*** Nye data for tid ***",
      "*** Nye data for KS ***", "*** Nye data for andet ***"};
  // The distance from flagsKey indexes kTitles: with flagsKey '3', menuKey '5' gives 2, the KS
  // title. A key outside the four groups returns before a window is opened.
  const int group = menuKey - flagsKey;
  if (group < 0 || group >= static_cast<int>(kTitles.size())) return;
  FieldLoop(kTitles[static_cast<std::size_t>(group)], group == 0 ? kFlagPrompt : kFieldPrompt,
            menuKey, act, show);
}

void EditTime(char key, real6::Real6& tstart, real6::Real6& tstop, real6::Real6& dt) {
  if (key == '1') console::InputReal("tstart", tstart);
  if (key == '2') console::InputReal("tstop", tstop);
  if (key == '3') console::InputReal("dt", dt);
}

void EditNumberFormat(char key, std::int8_t& talfelt, std::int8_t& taldec, std::uint16_t& sinke) {
  if (key == '1') console::InputByte("talfelt", talfelt);
  if (key == '2') console::InputByte("taldec", taldec);
  if (key == '3') console::InputWord("sinke", sinke);
}

void EditKsWidth(real6::Real6& xmin, real6::Real6& xmax, real6::Real6& ymin, real6::Real6 fyx) {
  console::InputReal("xmin", xmin);
  console::InputReal("xmax", xmax);
  RecomputeYmin(ymin, xmin, xmax, fyx);
}

void EditKsRatio(real6::Real6& fyx, real6::Real6& ymin, real6::Real6 xmin, real6::Real6 xmax) {
  console::InputReal("fyx", fyx);
  RecomputeYmin(ymin, xmin, xmax, fyx);
}

void RecomputeYmin(real6::Real6& ymin, real6::Real6 xmin, real6::Real6 xmax, real6::Real6 fyx) {
  // The cast makes the subtraction run in Extended, so only the final result has to fit Real6.
  // With xmin 0, xmax 10 and fyx 0.5 the height is 5 and ymin becomes -2.5.
  const real6::Real6 centred = -(static_cast<real6::Extended>(xmax) - xmin) * fyx / 2.0_ext;
  if (real6::Usable(centred)) ymin = centred;
}

}  // namespace screens
