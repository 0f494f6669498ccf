// The pause time in the frame, for both programs' pause.
#include "screens/pause_time.h"

#include "console/numbers.h"
#include "console/pstring.h"
#include "plot/graph.h"
#include "plot/world.h"
#include "real6/extended.h"

namespace screens {

void DrawPauseTime(real6::Real6 t, int width, int decimals, std::uint8_t colour) {
  const plot::KsState& ks = plot::Ks();
  const real6::Real6 px = ks.ksXmin + ks.ksXrange * 0.05_ext;
  const real6::Real6 py = ks.ksYmin + ks.ksYrange * 0.05_ext;
  console::String255 text("t = ");
  text += console::FormatReal(t, width, decimals).view();
  plot::SetColor(colour);
  plot::WorldOutTextXY(px, py, text);
}

}  // namespace screens
