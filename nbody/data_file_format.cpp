// The data-file format of vombern: writing it with the number formats of the data files, and
// reading it back with the old text-file token rules into a parameter set.
#include <cstdint>

#include "console/text_file.h"
#include "nbody/data_files.h"
#include "screens/data_file_format.h"

namespace nbody {

using screens::FieldReader;
using screens::WriteReals;

std::string FormatDataFile(const NBodyParameters& p) {
  console::TextFileWriter w;
  screens::WriteInfoLine(w, p.info);
  w.Integer(p.N);
  w.LineEnd();
  for (int k = 1; k <= p.N; ++k, w.LineEnd()) WriteReals(w, {p.x[k], p.y[k]});
  for (int k = 1; k <= p.N; ++k, w.LineEnd()) WriteReals(w, {p.vx[k], p.vy[k]});
  for (int k = 1; k <= p.N; ++k, w.LineEnd()) WriteReals(w, {p.m[k]});
  for (int k = 1; k <= p.N; ++k, w.LineEnd()) WriteReals(w, {p.rmin[k]});
  screens::WriteIntegers(w, {p.fmrk, p.fgraf});
  w.LineEnd();
  WriteReals(w, {p.tstart, p.tstop, p.dt});
  w.LineEnd();
  WriteReals(w, {p.xmin, p.xmax, p.ymin});
  w.LineEnd();
  WriteReals(w, {p.fyx});
  w.LineEnd();
  screens::WriteIntegers(w, {p.talfelt, p.taldec, p.sinke});
  w.LineEnd();
  WriteReals(w, {p.xrafmin, p.xrafmax});
  w.LineEnd();
  WriteReals(w, {p.vrafmin, p.vrafmax});
  w.LineEnd();
  WriteReals(w, {p.mrafmin, p.mrafmax});
  return w.Bytes();
}

bool ParseDataFile(std::string_view bytes, NBodyParameters& p) {
  FieldReader r(bytes);
  p.info = r.Info().view();
  // N is checked before it counts any table: a file never reaches beyond the 21 bodies.
  const std::int32_t n = r.Integer();
  if (!r.Ok() || n < 1 || n > MaxN) return false;
  p.N = static_cast<std::uint8_t>(n);
  for (int k = 1; k <= p.N; ++k) {
    p.x[k] = r.Real();
    p.y[k] = r.Real();
  }
  for (int k = 1; k <= p.N; ++k) {
    p.vx[k] = r.Real();
    p.vy[k] = r.Real();
  }
  for (int k = 1; k <= p.N; ++k) p.m[k] = r.Real();
  for (int k = 1; k <= p.N; ++k) p.rmin[k] = r.Real();
  p.fmrk = r.Low8();
  p.fgraf = r.Low8();
  p.tstart = r.Real();
  p.tstop = r.Real();
  p.dt = r.Real();
  p.xmin = r.Real();
  p.xmax = r.Real();
  p.ymin = r.Real();
  p.fyx = r.Real();
  p.talfelt = static_cast<std::int8_t>(r.Low8());
  p.taldec = static_cast<std::int8_t>(r.Low8());
  p.sinke = static_cast<std::uint16_t>(r.Integer() & 0xFFFF);
  p.xrafmin = r.Real();
  p.xrafmax = r.Real();
  p.vrafmin = r.Real();
  p.vrafmax = r.Real();
  p.mrafmin = r.Real();
  p.mrafmax = r.Real(true);
  return r.Ok();
}

}  // namespace nbody
