// The drawing of a displayed run's steps kept back until the picture can be seen: a moving
// marker's erase and redraw. The framebuffer is, bit for bit,
// the one of drawing each at once whenever it can be seen or drawn on otherwise; the tests
// compare the two (DeferMarkers off).
#include "threebody/marker_deferral.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "threebody/pair_of_doubles.h"

#include "plot/graph.h"
#include "plot/world.h"
#include "real6/plain_twins.h"
#include "real6/read_alone.h"
#include "threebody/parameters.h"
#include "threebody/simulation.h"
#include "real6/extended.h"

namespace threebody {

namespace {

// ---- Pending markers ------------------------------------------------------------------------
// Exclusive-or drawing commutes: erasing a marker where the framebuffer shows it and drawing it
// where it is now gives the pixels of all the erases and draws of the steps in between, as long
// as nothing is drawn in plain colour on those pixels meanwhile. So a moving marker only notes
// its new place, and the pairs kept back are drawn (flushed) before the picture can be seen
// (the host presents it, or waits for a key) and before a trail pixel or a text may land on one
// of them. Drawing the markers of every step made up most of the price of a displayed run.

struct PendingMarker {
  bool pending = false;
  bool erased = false;   // the marker where it was drawn is erased already, only the draw is kept
  Real6 xDrawn, yDrawn;  // where the framebuffer shows the marker; the wanted place is its slot's
  Real6 rmin, d;
  std::uint8_t colour = 0;
  alignas(16) double reach[2] = {0.0, 0.0};  // x, y: of the nearness test, without rounding
};

// The nearness test's view of the pairs kept back, two centres a marker (slot 2*rank the drawn,
// 2*rank+1 the wanted one, rank counting the bodies drawn as markers): a trail pixel is tested
// against them at once and without a branch per centre. A run with a trail has at most two
// markers, so the test looks at the first four slots only. The wanted slot's centre is where a
// marker kept back stands by now, the one value a step of the plain frame writes. A slot with
// nothing kept back has a reach of minus infinity, so that every finite point is far from it
// (a NaN point is near all of them, and a flush with nothing kept back draws nothing). Centre
// and reach are (x, y) pairs, written and read 16 bytes at a time, so that no read spans two
// narrower stores just made (see real6::ReadAlone).
struct alignas(16) NearSlot {
  double centre[2];
  double reach[2];
};
struct NearTable {
  std::array<NearSlot, 6> slot;
};

struct PendingMarkers {
  std::array<PendingMarker, 3> body;
  NearTable near;
  std::array<int, 3> slot{0, 2, 4};  // each body's first slot in the table
  int count = 0;                             // bodies with a pair kept back
  real6::Extended slackX = 0.0_ext, slackY = 0.0_ext;  // two pixels in world units
  bool defer = !real6::kPlainTwins;
};
PendingMarkers pendingMarkers;

constexpr double kFarFromAll = -std::numeric_limits<double>::infinity();

inline __m128d Magnitude(__m128d v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }

// The position of a body, as the pair (x, y).
inline __m128d PositionPair(Real6 x, Real6 y) {
  return _mm_set_pd(real6::ReadAlone(y).AsDouble(), real6::ReadAlone(x).AsDouble());
}

NearSlot& SlotOf(int slot) { return pendingMarkers.near.slot[static_cast<std::size_t>(slot)]; }
NearSlot& WantedSlot(int body) {
  return SlotOf(pendingMarkers.slot[static_cast<std::size_t>(body)] + 1);
}
Real6 WantedX(int body) { return Real6::FromStored(WantedSlot(body).centre[0]); }
Real6 WantedY(int body) { return Real6::FromStored(WantedSlot(body).centre[1]); }

inline void SetWanted(int body, __m128d xy) { _mm_store_pd(WantedSlot(body).centre, xy); }

void SetNearSlot(int slot, const PendingMarker& m, Real6 x, Real6 y) {
  NearSlot& n = SlotOf(slot);
  n.centre[0] = x.AsDouble();
  n.centre[1] = y.AsDouble();
  n.reach[0] = m.reach[0];
  n.reach[1] = m.reach[1];
}

void ClearNearSlot(int slot) {
  NearSlot& n = SlotOf(slot);
  n.centre[0] = n.centre[1] = 0.0;
  n.reach[0] = n.reach[1] = kFarFromAll;
}

void ClearNearTable() {
  for (int slot = 0; slot < 6; ++slot) ClearNearSlot(slot);
}

}  // namespace

// A new run keeps nothing back; its world window sets the slack of the nearness test, and its
// markers their slots in the table.
void ClearKeptBack() {
  PendingMarkers& pm = pendingMarkers;
  for (PendingMarker& m : pm.body) m.pending = false;
  pm.count = 0;
  ClearNearTable();
  const ThreeBodyParameters& p = params;
  int rank = 0;
  for (const auto& [body, fmrk] : {std::pair{0, p.fmrk1}, {1, p.fmrk2}, {2, p.fmrk3}}) {
    pm.slot[body] = 2 * rank;
    if (fmrk == 1) ++rank;
  }
}

void SetNearnessSlack() {
  const plot::KsState& ks = plot::Ks();
  pendingMarkers.slackX = 2.0_ext / ks.ksXscale;
  pendingMarkers.slackY = 2.0_ext / ks.ksYscale;
}

namespace {

// The pair kept back of a body, as the steps would have drawn it.
void FlushMarker(int body) {
  PendingMarker& m = pendingMarkers.body[static_cast<std::size_t>(body)];
  if (!m.erased) DrawMarker(m.xDrawn, m.yDrawn, m.rmin, m.d, m.colour);
  DrawMarker(WantedX(body), WantedY(body), m.rmin, m.d, m.colour);
  m.pending = false;
}

}  // namespace

// Every pair kept back, in body order.
void FlushKeptBack() {
  PendingMarkers& pm = pendingMarkers;
  if (pm.count == 0) return;
  for (int body = 0; body < 3; ++body)
    if (pm.body[static_cast<std::size_t>(body)].pending) FlushMarker(body);
  pm.count = 0;
  ClearNearTable();
}

namespace {

// A marker's pixels lie within |rmin| of its centre, widened by the rounding of its end points
// to Real6 (at most (|centre| + |rmin|) * 2^-40) and by a pixel for the rounding of both points
// to device pixels. The reach takes twice the slack and a relative margin that covers the
// rounding of the test's own double arithmetic; the nearness test adds the centre's part.
void SetReach(PendingMarker& m) {
  const PendingMarkers& pm = pendingMarkers;
  const real6::Extended r = real6::Abs(m.rmin);
  constexpr real6::Extended kMargin = 1.0_ext + 0x1p-30_ext;
  m.reach[0] = static_cast<double>((r + r * 0x1p-38_ext + pm.slackX) * kMargin);
  m.reach[1] = static_cast<double>((r + r * 0x1p-38_ext + pm.slackY) * kMargin);
}

// The pairs kept back whose pixels a trail pixel may land on; the others commute with it and
// stay back. A marker along which a trail circles is met again and again, and the flush of the
// other markers with it would only cost their drawing. Near only where the marker was drawn,
// only its erase is drawn: that erase came before the pixel anyway, and the draw where it is
// wanted stays back (a trail about a moving marker crosses its drawn place every few dozen
// steps, its wanted place seldom).
[[gnu::noinline]] void FlushNearMarkers(int nearSlots) {
  PendingMarkers& pm = pendingMarkers;
  for (int body = 0; body < 3; ++body) {
    const int slot = pm.slot[static_cast<std::size_t>(body)];
    PendingMarker& m = pm.body[static_cast<std::size_t>(body)];
    if (!m.pending || (nearSlots & (3 << slot)) == 0) continue;
    if ((nearSlots & (2 << slot)) == 0) {
      DrawMarker(m.xDrawn, m.yDrawn, m.rmin, m.d, m.colour);
      m.erased = true;
      ClearNearSlot(slot);
      continue;
    }
    FlushMarker(body);
    --pm.count;
    ClearNearSlot(slot);
    ClearNearSlot(slot + 1);
  }
}

// The slots (bit k for slot k) whose centre lies within its reach of the point on both axes,
// widened per axis by 2^-37 of the point's magnitude, where a pixel drawn in plain colour would
// not commute with the pair kept back (anything not finite counts as near). The centre's own
// rounding term, 2^-38 of its magnitude, is at most that where the point is near: |c| is at
// most |p| + |p - c|, so |p - c| <= R + |c| 2^-38 gives |p - c| <= (R + |p| 2^-38) / (1 - 2^-38),
// below R (1 + 2^-37) + |p| 2^-37, and the reach's margin holds the first factor. In double, as
// the values are doubles and the test runs every step; the point's term once for all slots, so
// that a moving marker only writes its centre.
inline int NearPendingMarkers(__m128d point) {
  const std::array<NearSlot, 6>& n = pendingMarkers.near.slot;
  const __m128d rounding = _mm_mul_pd(Magnitude(point), _mm_set1_pd(0x1p-37));
  // Per slot, x and y beyond the limit; ordered comparisons, so a NaN distance is not beyond.
  __m128d beyond[4];
  for (std::size_t k = 0; k < 4; ++k) {
    beyond[k] = _mm_cmpgt_pd(Magnitude(_mm_sub_pd(point, _mm_load_pd(n[k].centre))),
                             _mm_add_pd(_mm_load_pd(n[k].reach), rounding));
  }
  // Far from slots 0 and 1, and from 2 and 3: beyond on x or on y.
  const __m128d far01 = _mm_or_pd(_mm_unpacklo_pd(beyond[0], beyond[1]),
                                  _mm_unpackhi_pd(beyond[0], beyond[1]));
  const __m128d far23 = _mm_or_pd(_mm_unpacklo_pd(beyond[2], beyond[3]),
                                  _mm_unpackhi_pd(beyond[2], beyond[3]));
  return ~(_mm_movemask_pd(far01) | _mm_movemask_pd(far23) << 2) & 15;
}

// The steps of a marker that leave its wanted place, or start it; kept out of the step's own
// code.
[[gnu::noinline]] void MoveMarkerSlowly(int body, Real6 xold, Real6 yold, Real6 x, Real6 y,
                                        Real6 rmin, Real6 d, std::uint8_t colour) {
  PendingMarkers& pm = pendingMarkers;
  if (!pm.defer) {
    DrawMarker(xold, yold, rmin, d, colour);
    DrawMarker(x, y, rmin, d, colour);
    return;
  }
  PendingMarker& m = pm.body[static_cast<std::size_t>(body)];
  if (m.pending) FlushKeptBack();  // an erase elsewhere: what was kept back goes first
  m = PendingMarker{true, false, xold, yold, rmin, d, colour};
  SetReach(m);
  SetNearSlot(pm.slot[static_cast<std::size_t>(body)], m, xold, yold);
  SetNearSlot(pm.slot[static_cast<std::size_t>(body)] + 1, m, x, y);
  ++pm.count;
}

}  // namespace

// A marker moves: the old one erased, the new one drawn. At the very same place the two draws
// cancel pixel for pixel, so both are left out (body 1 in the relative frame, a body at rest).
// Kept back, a move from where the marker was wanted last only moves the wanted place.
void MoveMarker(int body, Real6 xold, Real6 yold, Real6 x, Real6 y, Real6 rmin, Real6 d,
                std::uint8_t colour) {
  if (SameBits(xold, x) && SameBits(yold, y)) return;
  if (pendingMarkers.body[static_cast<std::size_t>(body)].pending &&
      SameBits(WantedX(body), xold) && SameBits(WantedY(body), yold)) {
    SetWanted(body, _mm_set_pd(y.AsDouble(), x.AsDouble()));
    return;
  }
  MoveMarkerSlowly(body, xold, yold, x, y, rmin, d, colour);
}

namespace {

// One pixel more of a trail, after the pairs kept back that it may land on.
inline void TrailPixelAt(__m128d xy, std::uint8_t colour) {
  if (const int nearSlots = NearPendingMarkers(xy); nearSlots != 0) [[unlikely]]
    FlushNearMarkers(nearSlots);
  plot::WorldPutPixel(Real6::FromStored(_mm_cvtsd_f64(xy)),
                      Real6::FromStored(_mm_cvtsd_f64(_mm_unpackhi_pd(xy, xy))), colour);
}

}  // namespace

void TrailPixel(Real6 x, Real6 y, std::uint8_t colour) {
  TrailPixelAt(_mm_set_pd(y.AsDouble(), x.AsDouble()), colour);
}

namespace {

// A body's fields, for the step of the plain frame.
struct BodyFields {
  Real6 StopData::*x;
  Real6 StopData::*y;
  Real6 ThreeBodyParameters::*xold;
  Real6 ThreeBodyParameters::*yold;
  Real6 ThreeBodyParameters::*rmin;
  Real6 ThreeBodyParameters::*d;
  std::uint8_t ThreeBodyParameters::*fmrk;
  std::uint8_t ThreeBodyParameters::*colour;
};
using P = ThreeBodyParameters;
constexpr std::array<BodyFields, 3> kBodies{{
    {&StopData::x1, &StopData::y1, &P::xold1, &P::yold1, &P::rmin1, &P::d1, &P::fmrk1, &P::col1},
    {&StopData::x2, &StopData::y2, &P::xold2, &P::yold2, &P::rmin2, &P::d2, &P::fmrk2, &P::col2},
    {&StopData::x3, &StopData::y3, &P::xold3, &P::yold3, &P::rmin3, &P::d3, &P::fmrk3, &P::col3},
}};

// The first move of a marker in the plain frame, or one while it is drawn at once.
template <int body>
[[gnu::noinline]] void StartMarker() {
  constexpr BodyFields f = kBodies[body];
  const ThreeBodyParameters& p = params;
  MoveMarker(body, p.*f.xold, p.*f.yold, p.stopdata.*f.x, p.stopdata.*f.y, p.*f.rmin, p.*f.d,
             p.*f.colour);
}

// One body of a step in the plain frame. Every move of a marker starts where it was wanted
// last: AdvanceStep saves the stop positions of the step before as the old ones, and a move to
// the same place leaves the wanted place as it is. So a marker kept back only takes its new
// place (never kept back while drawing at once).
template <int body>
[[gnu::always_inline]] inline void PlainStepBody() {
  constexpr BodyFields f = kBodies[body];
  const ThreeBodyParameters& p = params;
  const __m128d xy = PositionPair(p.stopdata.*f.x, p.stopdata.*f.y);
  if (p.*f.fmrk != 1) {
    TrailPixelAt(xy, p.*f.colour);
  } else if (pendingMarkers.body[body].pending) [[likely]] {
    SetWanted(body, xy);
  } else {
    StartMarker<body>();
  }
}

}  // namespace

StepFault DrawPlainFrameStep() {
  PlainStepBody<0>();
  PlainStepBody<1>();
  PlainStepBody<2>();
  return StepFault::None;
}

void DeferMarkers(bool on) {
  FlushKeptBack();
  pendingMarkers.defer = on && !real6::kPlainTwins;
}

}  // namespace threebody
