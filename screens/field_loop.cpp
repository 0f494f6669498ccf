// The field loop that the Data screens of both programs run, and the recomputation of ymin after
// a change of the KS width or of fyx.
#include "screens/field_loop.h"

#include "console/crt.h"
#include "screens/layout.h"

namespace screens {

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

void RecomputeYmin(real6::Real6& ymin, real6::Real6 xmin, real6::Real6 xmax, real6::Real6 fyx) {
  const real6::Real6 centred = -(static_cast<long double>(xmax) - xmin) * fyx / 2.0L;
  if (real6::Usable(centred)) ymin = centred;
}

}  // namespace screens
