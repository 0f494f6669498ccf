// The numbers of the coordinate frame: steps, ticks, labels and the frame position for the
// programs' default windows and the edge cases of ordering, widening, format limits and size.
#include "plot/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "golden.h"
#include "plot/graph.h"
#include "real6/extended.h"
#include "tests/common/extended_near.h"

namespace {

using plot::FrameAxis;
using plot::FramePlan;
using plot::PlanKS;
using real6::Real6;

// The int parameters let the tests pass plain literals; the casts narrow them to what PlanKS
// takes, so widths and decimals must fit in 8 bits and screen edges in 16. The defaults are the
// label format 10:3 on a 640x480 screen, given by its last pixel column and row.
FramePlan Plan(real6::Extended xmin, real6::Extended xmax, real6::Extended ymin, real6::Extended ymax,
               int talfelt = 10, int taldec = 3, int maxX = 639, int maxY = 479) {
  return PlanKS(xmin, xmax, ymin, ymax, static_cast<std::int8_t>(talfelt),
                static_cast<std::int8_t>(taldec), static_cast<std::int16_t>(maxX),
                static_cast<std::int16_t>(maxY));
}

int Majors(const FrameAxis& a) {
  return static_cast<int>(
      std::count_if(a.ticks.begin(), a.ticks.end(), [](auto& t) { return t.major; }));
}

// Collects the values the labels stand for, not their texts, so spacing can be checked apart from
// formatting.
std::vector<real6::Extended> LabelValues(const FrameAxis& a) {
  std::vector<real6::Extended> v;
  for (const auto& l : a.labels) v.push_back(l.t);
  return v;
}

void ExpectValues(const std::vector<real6::Extended>& got, const std::vector<real6::Extended>& want) {
  // A fatal assertion in a helper leaves just the helper. That is enough here: it keeps the loop
  // from indexing past the shorter vector, while the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR_EXT(got[i], want[i], 1e-9_ext) << i;
}

TEST(FramePlan, NBodyDefaults) {
  const FramePlan p = Plan(-20, 20, -15, 15);
  // The range 40 gives a major step of 5; the minor step is a fifth of it and the labels stand two
  // major steps apart.
  EXPECT_EQ(p.x.major, 5.0_ext);
  EXPECT_EQ(p.x.minor, 1.0_ext);
  EXPECT_EQ(p.x.label, 10.0_ext);
  // Both edges carry a tick: 40 / 1 + 1 = 41 ticks, of which 40 / 5 + 1 = 9 are major. On y, 30 /
  // 0.5 + 1 = 61 and 30 / 2.5 + 1 = 13.
  ASSERT_EQ(p.x.ticks.size(), 41u);
  EXPECT_EQ(Majors(p.x), 9);
  EXPECT_EQ(p.x.ticks.front().t, -20.0_ext);
  EXPECT_EQ(p.x.ticks.back().t, 20.0_ext);
  EXPECT_EQ(p.y.major, 2.5_ext);
  EXPECT_EQ(p.y.minor, 0.5_ext);
  ASSERT_EQ(p.y.ticks.size(), 61u);
  EXPECT_EQ(Majors(p.y), 13);
  ExpectValues(LabelValues(p.x), {-20, -10, 0, 10, 20});
  ExpectValues(LabelValues(p.y), {-15, -10, -5, 0, 5, 10, 15});
  for (const auto& l : p.x.labels) EXPECT_EQ(l.text.size(), 10u);
  EXPECT_EQ(p.x.labels[0].text, "   -20.000");
  EXPECT_EQ(p.y.labels[3].text, "     0.000");
  // Label 2 stands for 0, so its x is the bare shift to the left: 6.5 units of 0.6, where 0.6 is
  // 1.5 % of the x range. Its y lies 1.2, or 4 % of the y range, below the lower edge.
  EXPECT_NEAR_EXT(p.x.labels[2].x, -3.9_ext, 1e-9_ext);
  EXPECT_NEAR_EXT(p.x.labels[2].y, -16.2_ext, 1e-9_ext);
  // The y labels start 7.2, or 18 % of the x range, left of the edge at -20, and sit 1 % of the y
  // range above the value they name.
  EXPECT_NEAR_EXT(p.y.labels[3].x, -27.2_ext, 1e-9_ext);
  EXPECT_NEAR_EXT(p.y.labels[3].y, 0.3_ext, 1e-9_ext);
  // Tick lengths: 2.6 % and 1.3 % of the y range along x, 2 % and 1 % of the x range along y.
  EXPECT_EQ(p.x.ticks[0].length, Real6(0.026_ext * 30));
  // Tick 0 is the major one on the edge and tick 1 the first minor one. The wanted lengths go
  // through Real6 because an exact comparison needs the same rounding as the stored value.
  EXPECT_EQ(p.x.ticks[1].length, Real6(0.013_ext * 30));
  EXPECT_EQ(p.y.ticks[0].length, Real6(0.02_ext * 40));
  EXPECT_EQ(p.y.ticks[1].length, Real6(0.01_ext * 40));
}

TEST(FramePlan, ThreeBodyDefaultsKeepBothEdgeTicks) {
  const FramePlan p = Plan(-1.5_ext, 1.5_ext, -1.125_ext, 1.125_ext);
  EXPECT_EQ(p.x.major, 0.25_ext);
  // 0.05 has no exact binary form, so the wanted step is rounded to Real6 as well. Sixty such
  // steps add up rounding errors, which must not cost the axis its last tick at 1.5.
  EXPECT_EQ(p.x.minor, Real6(0.25_ext / 5.0_ext));
  ASSERT_EQ(p.x.ticks.size(), 61u);
  EXPECT_EQ(Majors(p.x), 13);
  EXPECT_NEAR_EXT(p.x.ticks.front().t, -1.5_ext, 1e-9_ext);
  EXPECT_NEAR_EXT(p.x.ticks.back().t, 1.5_ext, 1e-9_ext);
  EXPECT_TRUE(p.x.ticks.front().major);
  EXPECT_TRUE(p.x.ticks.back().major);
  ExpectValues(LabelValues(p.x), {-1.5_ext, -1, -0.5_ext, 0, 0.5_ext, 1, 1.5_ext});

  // Here the edge 1.125 is no multiple of the minor step 0.05, so the ticks start at the first
  // multiple inside the window: -1.1 to 1.1 gives 2.2 / 0.05 + 1 = 45.
  EXPECT_EQ(p.y.major, 0.25_ext);
  ASSERT_EQ(p.y.ticks.size(), 45u);
  EXPECT_EQ(Majors(p.y), 9);
  EXPECT_NEAR_EXT(p.y.ticks.front().t, -1.1_ext, 1e-9_ext);
  EXPECT_NEAR_EXT(p.y.ticks.back().t, 1.1_ext, 1e-9_ext);
  ExpectValues(LabelValues(p.y), {-1, -0.5_ext, 0, 0.5_ext, 1});
}

// Two axes count as the same when tick values agree bit for bit and major flags and label texts
// match. Steps, tick lengths and label positions are not compared. The sizes are checked first, so
// the indexing below stays within both axes.
bool SameAxis(const FrameAxis& a, const FrameAxis& b) {
  if (a.ticks.size() != b.ticks.size() || a.labels.size() != b.labels.size()) return false;
  for (std::size_t i = 0; i < a.ticks.size(); ++i) {
    if (!SameBits(a.ticks[i].t, b.ticks[i].t) || a.ticks[i].major != b.ticks[i].major) return false;
  }
  for (std::size_t i = 0; i < a.labels.size(); ++i) {
    if (!(a.labels[i].text == b.labels[i].text.view())) return false;
  }
  return true;
}

TEST(FramePlan, ReversedEdgesAreOrdered) {
  // Both axes are reversed in the first plan, so each must be put in order by itself; the range
  // must come out positive, 3 - (-3) = 6.
  const FramePlan a = Plan(5, -5, 3, -3), b = Plan(-5, 5, -3, 3);
  EXPECT_EQ(a.ks.ksXmin, -5.0_ext);
  EXPECT_EQ(a.ks.ksXmax, 5.0_ext);
  EXPECT_EQ(a.ks.ksYmin, -3.0_ext);
  EXPECT_EQ(a.ks.ksYrange, 6.0_ext);
  EXPECT_TRUE(SameAxis(a.x, b.x));
  EXPECT_TRUE(SameAxis(a.y, b.y));
}

TEST(FramePlan, EmptyWindowIsWidened) {
  struct Case {
    real6::Extended edge, lo, hi;
  };
  // The wanted edges lie 0.01 plus 1 % of the edge's magnitude to either side: for 5 that is 0.05
  // + 0.01 = 0.06, giving 4.94 to 5.06. The fixed part is what opens a window at 0, and using the
  // magnitude keeps -5 from being turned inside out.
  for (const Case c : {Case{5, 4.94_ext, 5.06_ext}, Case{-5, -5.06_ext, -4.94_ext}, Case{0, -0.01_ext, 0.01_ext}}) {
    const FramePlan p = Plan(c.edge, c.edge, c.edge, c.edge);
    EXPECT_NEAR_EXT(p.ks.ksXmin, c.lo, 1e-11_ext) << c.edge;
    EXPECT_NEAR_EXT(p.ks.ksXmax, c.hi, 1e-11_ext) << c.edge;
    EXPECT_NEAR_EXT(p.ks.ksYmin, c.lo, 1e-11_ext) << c.edge;
    EXPECT_NEAR_EXT(p.ks.ksYmax, c.hi, 1e-11_ext) << c.edge;
    EXPECT_GT(p.ks.ksXrange, 0.0_ext);
    EXPECT_FALSE(p.x.ticks.empty());
  }
  // Only an axis whose own range is empty is widened.
  const FramePlan p = Plan(-20, 20, 7, 7);
  EXPECT_EQ(p.ks.ksXmin, -20.0_ext);
  // 7 - (0.07 + 0.01) = 6.92.
  EXPECT_NEAR_EXT(p.ks.ksYmin, 6.92_ext, 1e-11_ext);
}

TEST(FramePlan, LabelFormatLimits) {
  struct Case {
    int talfelt, taldec, wantFelt, wantDec;
  };
  // A width above 10 is cut to 10, and 9 decimals then come down to 7. With width 8 the same 9
  // decimals pass unchanged, so the limit on decimals goes with the cut width. Negative decimals,
  // which select scientific form, are kept.
  for (const Case c :
       {Case{12, 9, 10, 7}, Case{12, 5, 10, 5}, Case{8, 9, 8, 9}, Case{11, -3, 10, -3}}) {
    const FramePlan p = Plan(-20, 20, -15, 15, c.talfelt, c.taldec);
    EXPECT_EQ(p.talfelt, c.wantFelt) << c.talfelt << " " << c.taldec;
    EXPECT_EQ(p.taldec, c.wantDec) << c.talfelt << " " << c.taldec;
  }
}

TEST(FramePlan, NegativeDecimalsPlaceXLabelsByWidthOnly) {
  // talfelt 10: with decimals 2 the x labels move left by 7.5 units, in scientific by 6.5.
  const FramePlan fixed = Plan(-20, 20, -15, 15, 10, 2), sci = Plan(-20, 20, -15, 15, 10, -2);
  // Label 2 is the value 0, so the whole x is the shift: 7.5 * 0.6 = 4.5 to the left, against 3.9
  // in scientific form.
  EXPECT_NEAR_EXT(fixed.x.labels[2].x, -0.6_ext * 7.5_ext, 1e-9_ext);
  EXPECT_NEAR_EXT(sci.x.labels[2].x, -0.6_ext * 6.5_ext, 1e-9_ext);
  EXPECT_NE(sci.x.labels[2].text.view(), fixed.x.labels[2].text.view());
  // The y labels are placed alike in both.
  EXPECT_TRUE(SameBits(fixed.y.labels[3].x, sci.y.labels[3].x));
  EXPECT_NEAR_EXT(sci.y.labels[3].x, -27.2_ext, 1e-9_ext);
}

TEST(FramePlan, RangeOfTwelveTakesFirstRow) {
  // 12 is 1.2 times the decade 10, in the lowest band of mantissas, where the step is a tenth of
  // the decade.
  const FramePlan p = Plan(0, 12, 0, 12);
  EXPECT_NEAR_EXT(p.x.major, 1.0_ext, 1e-11_ext);  // a tenth of the decade, not the quarter of 2.5
  EXPECT_EQ(Majors(p.x), 13);            // 0..12: twelve major steps across the window
  EXPECT_EQ(p.x.ticks.size(), 61u);
}

TEST(FramePlan, MajorStepByMantissaOfTheRange) {
  struct Case {
    real6::Extended range, major;
  };
  // The step depends on the mantissa of the range: 0.1 of the decade at 1.2, 0.25 from 1.25 to 3,
  // 0.5 from 3.5 to 6, and 1 from 6.5 up. So 0.06 is 6 * 0.01 and gets 0.5 * 0.01 = 0.005. A range
  // of 10 starts the next decade, where 0.1 * 10 is again 1.
  for (const Case c : {Case{1.2_ext, 0.1_ext}, Case{1.25_ext, 0.25_ext}, Case{3, 0.25_ext}, Case{3.5_ext, 0.5_ext},
                       Case{6, 0.5_ext}, Case{6.5_ext, 1}, Case{9.99_ext, 1}, Case{10, 1},
                       Case{0.06_ext, 0.005_ext}, Case{4e-20_ext, 0.5e-20_ext}, Case{2.4e30_ext, 0.25e30_ext}}) {
    // The y window has the same length on the other side of zero, so equal steps on both axes show
    // that the step follows from the range and not from where the window lies.
    const FramePlan p = Plan(0, c.range, -c.range, 0);
    // Ratios are compared because the steps run from about 1e-21 to 1e29, where one absolute
    // tolerance would be too loose at one end and too strict at the other.
    EXPECT_NEAR_EXT(p.x.major / c.major, 1.0_ext, 1e-10_ext) << c.range;
    EXPECT_NEAR_EXT(p.x.minor / c.major, 0.2_ext, 1e-10_ext) << c.range;
    EXPECT_NEAR_EXT(p.x.label / c.major, 2.0_ext, 1e-10_ext) << c.range;
    EXPECT_TRUE(SameBits(p.x.major, p.y.major)) << c.range;
    // The window spans 4.8 to 12 major steps, so 24 to 60 minor ones plus the first tick.
    EXPECT_GE(p.x.ticks.size(), 25u) << c.range;
    EXPECT_LE(p.x.ticks.size(), 61u) << c.range;
  }
}

TEST(FramePlan, FramePositionBySize) {
  struct Case {
    int maxX, maxY, left, top, right, bottom, width, height;
  };
  // The wanted left and right edges agree with 15 % and 95 % of maxX, rounded: 0.15 * 639 = 95.85
  // gives 96 and 0.95 * 639 = 607.05 gives 607. Top and bottom margins are equal, as 479 - 40 =
  // 439. Width and height are differences of edges, 607 - 96 = 511, not pixel counts.
  for (const Case c :
       {Case{639, 479, 96, 40, 607, 439, 511, 399}, Case{639, 349, 96, 29, 607, 320, 511, 291},
        Case{639, 199, 96, 17, 607, 182, 511, 165}, Case{719, 347, 108, 29, 683, 318, 575, 289}}) {
    const FramePlan p = Plan(-20, 20, -15, 15, 10, 3, c.maxX, c.maxY);
    EXPECT_EQ(p.ks.ksMaxX, c.maxX);
    EXPECT_EQ(p.ks.ksLeft, c.left) << c.maxX << "x" << c.maxY;
    EXPECT_EQ(p.ks.ksTop, c.top) << c.maxX << "x" << c.maxY;
    EXPECT_EQ(p.ks.ksRight, c.right) << c.maxX << "x" << c.maxY;
    EXPECT_EQ(p.ks.ksBottom, c.bottom) << c.maxX << "x" << c.maxY;
    EXPECT_EQ(p.ks.ksWidth, c.width);
    EXPECT_EQ(p.ks.ksHeight, c.height);
    EXPECT_EQ(p.ks.ksXscale, Real6(c.width / 40.0_ext));
    EXPECT_EQ(p.ks.ksYscale, Real6(c.height / 30.0_ext));
  }
}

TEST(FramePlan, WindowTooNarrowForItsMagnitudeEnds) {
  // Four units in the last place of 1e6: the minor step is below half a unit, so adding it
  // leaves t unchanged and the loops must stop by themselves.
  const Real6 lo = 1.0e6_ext;
  // With 40 bits of mantissa one unit in the last place of 1e6 is 2^-20, about 9.5e-7. The range
  // is then 3.8e-6, its major step 5e-7 and its minor step 1e-7, well under the half unit of
  // 4.8e-7.
  const Real6 hi = lo + 4 * real6::Ldexp(1.0_ext, 20 - 40);
  const FramePlan p = Plan(lo, hi, lo, hi);
  EXPECT_GE(p.x.ticks.size(), 1u);
  // Ticks and labels have a common cap on their number, which bounds the work even when stepping
  // makes no progress.
  EXPECT_LE(p.x.ticks.size(), static_cast<std::size_t>(plot::kMaxFrameMarks));
  EXPECT_LE(p.y.labels.size(), static_cast<std::size_t>(plot::kMaxFrameMarks));
}

TEST(FrameBoundsUsable, RefusesWhatCannotBeStored) {
  const real6::Extended inf = real6::Infinity();
  EXPECT_TRUE(plot::FrameBoundsUsable(-20, 20, -15, 15));
  // The x range of 1.6e38 still fits below Real6's limit of about 1.7e38, and an empty y window is
  // no reason to refuse, since it gets widened.
  EXPECT_TRUE(plot::FrameBoundsUsable(-1e38_ext, 0.6e38_ext, 5, 5));
  EXPECT_FALSE(plot::FrameBoundsUsable(-1e38_ext, 1e38_ext, -15, 15));  // x range beyond Real6
  EXPECT_FALSE(plot::FrameBoundsUsable(-20, 20, 1e38_ext, -1e38_ext));  // reversed y, same
  EXPECT_FALSE(plot::FrameBoundsUsable(-20, Real6(inf), -15, 15));
  EXPECT_FALSE(plot::FrameBoundsUsable(Real6(real6::QuietNaN()), 20, -15, 15));
  // Each edge fits by itself, but adding 1 % of 1.69e38 gives about 1.707e38, past the largest
  // Real6.
  EXPECT_FALSE(plot::FrameBoundsUsable(1.69e38_ext, 1.69e38_ext, -15, 15));  // widening overflows
}

TEST(DrawKS, LeavesWindowColourAndClippedViewport) {
  plot::ResetDevice(640, 480);
  plot::DrawKS(20, -20, -15, 15, 10, 3);
  const plot::KsState& ks = plot::Ks();
  EXPECT_EQ(ks.ksXmin, -20.0_ext);
  EXPECT_EQ(ks.ksLeft, 96);
  EXPECT_EQ(plot::GetColor(), 14);
  EXPECT_TRUE(plot::Device().graphicsMode);
  // The frame's corners are lit; drawing on them now is clipped away.
  const auto& fb = plot::Device();
  EXPECT_EQ(fb.At(96, 40), 14);
  EXPECT_EQ(fb.At(607, 439), 14);
  // The viewport left behind starts one pixel inside the frame, at (97, 41). So (-1, -1) aims at
  // the frame's corner and must be clipped, while (0, 0) lands just inside it.
  plot::PutPixel(-1, -1, 9);
  plot::PutPixel(0, 0, 9);
  EXPECT_EQ(fb.At(96, 40), 14);
  EXPECT_EQ(fb.At(97, 41), 9);
  // Twelve labels, the numbers of both axes.
  EXPECT_EQ(fb.labels.size(), 12u);
}

TEST(DrawKS, UnusableBoundsEndWithoutHarm) {
  // Callers refuse these through FrameBoundsUsable; drawing them anyway must still end.
  const real6::Extended inf = real6::Infinity();
  plot::ResetDevice(640, 480);
  // The first call overflows the range, the second brings in a NaN and infinities with scientific
  // labels. Returning at all is the main check; mode and colour show that the drawing ran through
  // to its end.
  plot::DrawKS(-1e38_ext, 1e38_ext, -1e38_ext, 1e38_ext, 10, 3);
  plot::DrawKS(Real6(real6::QuietNaN()), 1, Real6(inf), Real6(-inf), 10, -3);
  EXPECT_TRUE(plot::Device().graphicsMode);
  EXPECT_EQ(plot::GetColor(), 14);
}

TEST(DrawKS, ReversedEdgesDrawTheSamePicture) {
  plot::ResetDevice(640, 480);
  plot::DrawKS(5, -5, 4, -4, 10, 3);
  // The pixels must be copied, not referred to, because the next DrawKS draws on the same device.
  const auto reversed = plot::Device().pixels;
  plot::DrawKS(-5, 5, -4, 4, 10, 3);
  EXPECT_EQ(plot::Device().pixels, reversed);
}

TEST(DrawKS, GoldenNBodyDefaultFrame) {
  plot::ResetDevice(640, 480);
  plot::DrawKS(-20, 20, -15, 15, 10, 3);
  golden::ExpectPicture(plot::Device(), "frame_nbody_default");
}

TEST(DrawKS, GoldenThreeBodyFrameOnHercules) {
  // At this size the frame runs from (108, 29) to (683, 318), and the window's lower edge -1.125
  // falls between two ticks, so the picture covers a layout the other golden frame does not.
  plot::ResetDevice(720, 348);
  plot::DrawKS(-1.5_ext, 1.5_ext, -1.125_ext, 1.125_ext, 10, 3);
  golden::ExpectPicture(plot::Device(), "frame_threebody_720x348");
}

}  // namespace
