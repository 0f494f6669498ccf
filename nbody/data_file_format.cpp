// The data-file format of vombern: writing it with the number formats of the data files, and
// reading it back with the old text-file token rules into a parameter set.
#include <cstdint>

#include "console/text_file.h"
#include "nbody/data_files.h"

namespace nbody {

namespace {

constexpr std::size_t kInfoColumns = 65;

void WriteReals(console::TextFileWriter& w, std::initializer_list<Real6> values) {
  bool first = true;
  for (Real6 v : values) {
    if (!first) w.Blank();
    w.Real(v);
    first = false;
  }
}

// Reads the values of the format in order: each number followed by one dropped character, the
// last one not; a real beyond the range of Real6 marks the reading failed.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : reader_(bytes) {}
  console::String255 Info() {
    const console::String255 info = reader_.ReadString(kInfoColumns);
    reader_.SkipChar();
    return info;
  }
  std::int32_t Integer() {
    const std::int32_t v = reader_.ReadInteger();
    reader_.SkipChar();
    return v;
  }
  Real6 Real(bool last = false) {
    const Real6 v = reader_.ReadReal();
    if (!real6::Usable(v)) usable_ = false;
    if (!last) reader_.SkipChar();
    return v;
  }
  bool Ok() const { return reader_.Ok() && usable_; }

 private:
  console::TextFileReader reader_;
  bool usable_ = true;
};

std::uint8_t Low8(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

}  // namespace

std::string FormatDataFile(const NBodyParameters& p) {
  console::TextFileWriter w;
  for (std::size_t i = p.info.size(); i < kInfoColumns; ++i) w.Blank();
  w.Text(p.info);
  w.LineEnd();
  w.Integer(p.N);
  w.LineEnd();
  for (int k = 1; k <= p.N; ++k, w.LineEnd()) WriteReals(w, {p.x[k], p.y[k]});
  for (int k = 1; k <= p.N; ++k, w.LineEnd()) WriteReals(w, {p.vx[k], p.vy[k]});
  for (int k = 1; k <= p.N; ++k, w.LineEnd()) WriteReals(w, {p.m[k]});
  for (int k = 1; k <= p.N; ++k, w.LineEnd()) WriteReals(w, {p.rmin[k]});
  w.Integer(p.fmrk);
  w.Blank();
  w.Integer(p.fgraf);
  w.LineEnd();
  WriteReals(w, {p.tstart, p.tstop, p.dt});
  w.LineEnd();
  WriteReals(w, {p.xmin, p.xmax, p.ymin});
  w.LineEnd();
  WriteReals(w, {p.fyx});
  w.LineEnd();
  w.Integer(p.talfelt);
  w.Blank();
  w.Integer(p.taldec);
  w.Blank();
  w.Integer(p.sinke);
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
  p.fmrk = Low8(r.Integer());
  p.fgraf = Low8(r.Integer());
  p.tstart = r.Real();
  p.tstop = r.Real();
  p.dt = r.Real();
  p.xmin = r.Real();
  p.xmax = r.Real();
  p.ymin = r.Real();
  p.fyx = r.Real();
  p.talfelt = static_cast<std::int8_t>(Low8(r.Integer()));
  p.taldec = static_cast<std::int8_t>(Low8(r.Integer()));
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
