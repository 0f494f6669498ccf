// The data-file format of vomber3: writing it with the number formats of the data files, and
// reading it back with the old text-file token rules into a parameter set.
#include <algorithm>
#include <cstdint>

#include "console/text_file.h"
#include "screens/data_file_format.h"
#include "threebody/data_files.h"

namespace threebody {

namespace {

using screens::FieldReader;
using screens::kInfoLength;
using screens::WriteIntegers;
using screens::WriteReals;

// A data file holds at least one number after its information line. Without this an empty
// file, or one of blanks or NUL bytes (separators like every code up to 32), would load as an
// all-zero set and wipe every value.
bool LooksLikeADataFile(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  const std::size_t infoEnd = std::min(bytes.find('\r'), kInfoLength);
  for (std::size_t i = infoEnd + 1; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) > 32) return true;
  return false;
}

}  // namespace

std::string FormatDataFile(const ThreeBodyParameters& p) {
  console::TextFileWriter w;
  screens::WriteInfoLine(w, p.info);
  WriteReals(w, {p.x1, p.y1});
  w.LineEnd();
  WriteReals(w, {p.x2, p.y2});
  w.LineEnd();
  WriteReals(w, {p.x3, p.y3});
  w.LineEnd();
  WriteReals(w, {p.vx1, p.vy1});
  w.LineEnd();
  WriteReals(w, {p.vx2, p.vy2});
  w.LineEnd();
  WriteReals(w, {p.vx3, p.vy3});
  w.LineEnd();
  WriteReals(w, {p.m1, p.m2, p.m3});
  w.LineEnd();
  WriteReals(w, {p.rmin1, p.rmin2, p.rmin3});
  w.LineEnd();
  WriteIntegers(w, {p.fmrk1, p.fmrk2, p.fmrk3, p.fksrel, p.fgraf});
  w.LineEnd();
  WriteReals(w, {p.tstart, p.tstop, p.dt});
  w.LineEnd();
  WriteReals(w, {p.xmin, p.xmax, p.ymin});
  w.LineEnd();
  WriteReals(w, {p.xr1, p.fyx});
  w.LineEnd();
  WriteIntegers(w, {p.talfelt, p.taldec, p.sinke});
  return w.Bytes();
}

bool ParseDataFile(std::string_view bytes, ThreeBodyParameters& p) {
  if (!LooksLikeADataFile(bytes)) return false;
  FieldReader r(bytes);
  p.info = r.Info().view();
  p.x1 = r.Real();
  p.y1 = r.Real();
  p.x2 = r.Real();
  p.y2 = r.Real();
  p.x3 = r.Real();
  p.y3 = r.Real();
  p.vx1 = r.Real();
  p.vy1 = r.Real();
  p.vx2 = r.Real();
  p.vy2 = r.Real();
  p.vx3 = r.Real();
  p.vy3 = r.Real();
  p.m1 = r.Real();
  p.m2 = r.Real();
  p.m3 = r.Real();
  p.rmin1 = r.Real();
  p.rmin2 = r.Real();
  p.rmin3 = r.Real();
  p.fmrk1 = r.Low8();
  p.fmrk2 = r.Low8();
  p.fmrk3 = r.Low8();
  p.fksrel = r.Low8();
  p.fgraf = r.Low8();
  p.tstart = r.Real();
  p.tstop = r.Real();
  p.dt = r.Real();
  p.xmin = r.Real();
  p.xmax = r.Real();
  p.ymin = r.Real();
  p.xr1 = r.Real();
  p.fyx = r.Real();
  p.talfelt = static_cast<std::int8_t>(r.Low8());
  p.taldec = static_cast<std::int8_t>(r.Low8());
  p.sinke = static_cast<std::uint16_t>(r.Integer(true) & 0xFFFF);
  return r.Ok();
}

bool AllRealsUsable(const ThreeBodyParameters& p) {
  for (const Real6 v : {p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.vx1, p.vy1, p.vx2, p.vy2, p.vx3,
                        p.vy3, p.m1, p.m2, p.m3, p.rmin1, p.rmin2, p.rmin3, p.tstart, p.tstop,
                        p.dt, p.xmin, p.xmax, p.ymin, p.xr1, p.fyx})
    if (!real6::Usable(v)) return false;
  return true;
}

}  // namespace threebody
