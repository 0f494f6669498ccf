// The road of one pixel: the rounding of device values against rintl (ties, ranges, random
// values), the device points and radii in double against the extended mapping, the device point
// of a world point against what WorldPutPixel draws, and PutPixel's fast path through every
// change of viewport and pixel memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "plot/graph.h"
#include "plot/world.h"
#include "plot/private/world_quick.h"
#include "real6/extended.h"

namespace {

using real6::Real6;

constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();

// rintl (nearest, half to even) narrowed to 32 bits, INT32_MIN for what does not fit.
std::int32_t Reference(real6::Extended v) {
  const real6::Extended r = real6::Rint(v);
  if (!(r >= -2147483648.0_ext && r <= 2147483647.0_ext)) return kIndefinite;
  return static_cast<std::int32_t>(r);
}

TEST(RoundToInt32, TiesGoToTheEvenNeighbour) {
  struct Case {
    real6::Extended v;
    std::int32_t want;
  };
  const Case cases[] = {
      {0.5_ext, 0},
      {-0.5_ext, 0},
      {1.5_ext, 2},
      {-1.5_ext, -2},
      {2.5_ext, 2},
      {-2.5_ext, -2},
      {99.5_ext, 100},
      {100.5_ext, 100},
      {32766.5_ext, 32766},
      {32767.5_ext, 32768},
      {-32768.5_ext, -32768},
      {-32769.5_ext, -32770},
      {2147483645.5_ext, 2147483646},
      {2147483646.5_ext, 2147483646},
      {-2147483647.5_ext, -2147483648},
      {-2147483648.5_ext, -2147483648},  // INT32_MIN as a true result
      {0.5_ext - 0x1p-65_ext, 0},           // just below a half
      {0.5_ext + 0x1p-63_ext, 1},           // just above
      {-0.5_ext - 0x1p-63_ext, -1},
      {1e-4000_ext, 0},
      {-0.0_ext, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plot::RoundToInt32(c.v), c.want) << static_cast<double>(c.v);
    EXPECT_EQ(plot::RoundToInt32(c.v), Reference(c.v)) << static_cast<double>(c.v);
  }
}

TEST(RoundToInt32, BeyondThirtyTwoBitsAndNotFinite) {
  const real6::Extended inf = real6::Infinity();
  for (const real6::Extended v : {2147483647.5_ext, 2147483648.0_ext, -2147483649.0_ext, 1e20_ext, -1e4000_ext, inf,
                              -inf, real6::QuietNaN()}) {
    EXPECT_EQ(plot::RoundToInt32(v), kIndefinite) << static_cast<double>(v);
  }
  EXPECT_EQ(plot::RoundToInt32(2147483647.4_ext), 2147483647);
}

TEST(RoundToInt32, AgreesWithRintlOnRandomValues) {
  std::mt19937_64 rng(20261223);
  std::uniform_int_distribution<int> exponent(-70, 34);
  int ties = 0;
  for (int i = 0; i < 400000; ++i) {
    const std::uint64_t bits = rng();
    real6::Extended v;
    if (i % 4 == 0) {
      // An exact half: n + 0.5 for a random n of up to 31 bits.
      v = static_cast<real6::Extended>(static_cast<std::int64_t>(bits >> 33) - (1LL << 30)) + 0.5_ext;
      ++ties;
    } else {
      // A full 64-bit mantissa at a random scale, either sign.
      v = real6::Ldexp(static_cast<real6::Extended>(bits | (1ULL << 63)), exponent(rng) - 63);
      if (rng() & 1) v = -v;
    }
    ASSERT_EQ(plot::RoundToInt32(v), Reference(v)) << std::hexfloat << v;
  }
  EXPECT_EQ(ties, 100000);
}

// The device points in double decide only where they give the extended values' pixels, or
// their skipping: over windows of the world tests, of the default run and of odd scales, at
// random points, at points a few steps of the last Real6 bit around every half of their columns
// and rows (exact ties included), and around the edges of 16 bits and of the quick range (2^16,
// 2^17). Most points are decided quickly, the ones at a half are not.
TEST(WorldDevicePointQuick, DecidesOnlyAsTheExtendedRoundingDoes) {
  plot::ResetDevice(640, 480);
  plot::SetGraphMode(plot::GetGraphMode());
  struct Window {
    real6::Extended xmin, xscale, ymin, yscale;
    std::int16_t height;
  };
  const Window windows[] = {
      {0, 1, -50, 2, 399},                                // the world tests: exact ties
      {-1.5_ext, 511.0_ext / 3.0_ext, -1.125_ext, 399.0_ext / 2.25_ext, 399},  // the default run's frame
      {-0.731_ext, 977.123_ext, 0.25_ext, 0.0173_ext, 300},
      {1e6_ext, 1e-3_ext, -3e-5_ext, 2.5e7_ext, 99},
      {0, 1, 0, 1, -32768},  // the least height: rows far below the window still fit
  };
  std::mt19937_64 gen(11);
  int fits = 0, skipped = 0, declined = 0, randomPoints = 0, randomDecided = 0;
  for (const Window& w : windows) {
    plot::KsState& ks = plot::Ks();
    ks = plot::KsState{};
    ks.ksXmin = w.xmin, ks.ksXscale = w.xscale, ks.ksYmin = w.ymin, ks.ksYscale = w.yscale;
    ks.ksHeight = w.height;
    const real6::Extended xmin = ks.ksXmin, xs = ks.ksXscale, ymin = ks.ksYmin, ys = ks.ksYscale;
    auto check = [&](Real6 x, Real6 y) {
      std::int64_t X = 0, Y = 0;
      plot::WorldDeviceValues(x, y, X, Y);
      const bool extendedFits = plot::Fits16(X) && plot::Fits16(Y);
      std::int16_t QX = 0, QY = 0;
      switch (plot::WorldDevicePointQuick(x, y, QX, QY)) {
        case plot::QuickPoint::kUndecided:
          ++declined;
          return false;
        case plot::QuickPoint::kSkipped:
          ++skipped;
          EXPECT_FALSE(extendedFits) << std::hexfloat << x.AsDouble() << " " << y.AsDouble() << ": " << X << "," << Y;
          return true;
        case plot::QuickPoint::kFits:
          ++fits;
          EXPECT_TRUE(extendedFits) << std::hexfloat << x.AsDouble() << " " << y.AsDouble();
          EXPECT_EQ(QX, X) << std::hexfloat << x.AsDouble() << " " << y.AsDouble();
          EXPECT_EQ(QY, Y) << std::hexfloat << x.AsDouble() << " " << y.AsDouble();
          return true;
      }
      return false;
    };
    // A few Real6 steps (2^-39 relative) around a value.
    auto around = [](real6::Extended v, int j) {
      return Real6(v + static_cast<real6::Extended>(j) * real6::Abs(v) * 0x1p-39_ext);
    };
    for (int k = -40; k < 700; ++k) {
      // (x - xmin) * xs - 1 = k + 1/2, and (y - ymin) * ys + 1 = k + 1/2.
      const real6::Extended xHalf = xmin + (k + 1.5_ext) / xs, yHalf = ymin + (k - 0.5_ext) / ys;
      const real6::Extended xMid = xmin + (k + 1.0_ext) / xs, yMid = ymin + (k - 1.0_ext) / ys;
      for (int j = -6; j <= 6; ++j) {
        check(around(xHalf, j), around(yMid, j));
        check(around(xMid, j), around(yHalf, j));
      }
    }
    // Device values about the ends of 16 bits and of the quick range, either sign, one
    // coordinate there and the other inside the window.
    for (const real6::Extended edge : {32767.5_ext, 32768.5_ext, 65535.5_ext, 65536.0_ext, 98304.5_ext, 131071.5_ext,
                                       131072.0_ext, 131072.5_ext, 1e9_ext}) {
      for (const real6::Extended v : {edge, -edge}) {
        for (int j = -3; j <= 3; ++j) {
          check(around(xmin + (v + 1.0_ext) / xs, j), around(ymin + 99.25_ext / ys, 0));
          check(around(xmin, 0), around(ymin + (v - 1.0_ext) / ys, j));
          check(around(xmin + (v + 1.0_ext) / xs, j), around(ymin + (v - 1.0_ext) / ys, j));
        }
      }
    }
    for (int i = 0; i < 20000; ++i) {
      const real6::Extended u = static_cast<real6::Extended>(gen() >> 11) * 0x1p-53_ext;
      const real6::Extended v = static_cast<real6::Extended>(gen() >> 11) * 0x1p-53_ext;
      ++randomPoints;
      randomDecided += check(xmin + (u * 800 - 50) / xs, ymin + (v * 600 - 50) / ys);
      if (HasFailure()) return;
    }
  }
  // The exact ties of the first window, and the device values between 2^16 and 2^17, go the
  // extended way; points beyond 2^17 and a real infinity are skipped at once.
  plot::Ks().ksXmin = 0, plot::Ks().ksXscale = 1, plot::Ks().ksYmin = -50, plot::Ks().ksYscale = 2;
  plot::Ks().ksHeight = 399;
  std::int16_t QX = 0, QY = 0;
  EXPECT_EQ(plot::WorldDevicePointQuick(2.5_ext, 0, QX, QY), plot::QuickPoint::kUndecided);
  EXPECT_EQ(plot::WorldDevicePointQuick(3, 0.25_ext, QX, QY), plot::QuickPoint::kUndecided);
  EXPECT_EQ(plot::WorldDevicePointQuick(70000, 0, QX, QY), plot::QuickPoint::kUndecided);
  EXPECT_EQ(plot::WorldDevicePointQuick(140000, 0, QX, QY), plot::QuickPoint::kSkipped);
  EXPECT_EQ(plot::WorldDevicePointQuick(2.5_ext, 1e30_ext, QX, QY), plot::QuickPoint::kSkipped);
  EXPECT_EQ(plot::WorldDevicePointQuick(Real6(real6::Infinity()), 0, QX, QY), plot::QuickPoint::kSkipped);
  EXPECT_GT(declined, 1000);
  EXPECT_GT(fits, 40000);
  EXPECT_GT(skipped, 100);
  EXPECT_GT(randomDecided * 100, randomPoints * 99);
}

// WorldCircle's radius in double decides only where it gives the extended product's rounding:
// radii a few Real6 steps around every half and whole number of pixels up to the quick range's
// end, at several scales, and products that double rounds onto a half (to the even neighbour)
// where the extended product lies just beside it.
TEST(WorldRadiusQuick, DecidesOnlyAsTheExtendedRoundingDoes) {
  auto extended = [](Real6 r) { return plot::RoundToInt32(static_cast<real6::Extended>(r) * plot::Ks().ksXscale); };
  int decided = 0, declined = 0;
  for (const real6::Extended scale : {1.0_ext, 511.0_ext / 3.0_ext, 977.123_ext, 1e-3_ext, 2.5e7_ext}) {
    plot::Ks() = plot::KsState{};
    plot::Ks().ksXscale = scale;
    const real6::Extended s = plot::Ks().ksXscale;
    for (int k = 0; k < 70000; k += (k < 700 ? 1 : 997)) {
      for (const real6::Extended target : {k + 0.5_ext, k + 0.0_ext}) {
        for (int j = -4; j <= 4; ++j) {
          const Real6 r(target / s + static_cast<real6::Extended>(j) * (target / s) * 0x1p-39_ext);
          std::int64_t R = 0;
          if (!plot::WorldRadiusQuick(r, R)) {
            ++declined;
            continue;
          }
          ++decided;
          ASSERT_EQ(R, extended(r)) << std::hexfloat << r.AsDouble() << " at scale " << static_cast<double>(s);
        }
      }
    }
  }
  struct Case {
    double r, scale;
  };
  const Case cases[] = {
      {0x1.2b5aa51848p-1, 0x1.bf419d1b72p+8},  // 261.5 - 2.3e-14
      {0x1.91102114aap+2, 0x1.b7ca8f53e8p+5},  // 344.5 + 1.2e-14
      {0x1.626c91abbp-1, 0x1.f03815adc6p+8},   // 343.5 - 1.6e-15
      {0x1.0039af05f4p+2, 0x1.f90e328a4cp+6},  // 505.5 - 1.8e-14
  };
  for (const Case& c : cases) {
    plot::Ks().ksXscale = c.scale;
    ASSERT_EQ(plot::Ks().ksXscale.AsDouble(), c.scale);
    ASSERT_EQ(Real6(c.r).AsDouble(), c.r);
    ASSERT_NE(static_cast<std::int64_t>(__builtin_rint(c.r * c.scale)), extended(c.r))
        << std::hexfloat << c.r << ": not a radius the double product gets wrong";
    std::int64_t R = 0;
    EXPECT_FALSE(plot::WorldRadiusQuick(c.r, R)) << std::hexfloat << c.r << ": " << R;
  }
  EXPECT_GT(declined, 100);
  EXPECT_GT(decided, 50000);
}

// World points whose device value lies within 2^-40 of a half, where the double arithmetic's
// roundings put it on the other side of the half (each case checks that it does): the quick
// mapping must decline them, and WorldPutPixel must light the extended mapping's pixel. Found by
// a search over windows with a far xmin, where x - xmin itself rounds in double.
TEST(WorldDevicePointQuick, DeclinesPointsThatDoubleRoundsAcrossAHalf) {
  plot::ResetDevice(640, 480);
  plot::SetGraphMode(plot::GetGraphMode());
  plot::SetViewPort(0, 0, 639, 479, false);
  struct Case {
    bool alongY;               // the case is of the y mapping, (y - ymin) * yscale + 1
    double min, scale, point;  // its window and world coordinate; the other maps 100.25 plainly
  };
  const Case cases[] = {
      {false, -0x1.8b39d5c308p+40, 0x1.222fd8f602p-39, -0x1.38ef7b5528p+24},
      {false, -0x1.1447e12cc4p+40, 0x1.9f1efc41d2p-39, -0x1.36015f8bfap+24},
      {false, -0x1.6a708a132cp+40, 0x1.3c6f392e52p-39, -0x1.3dbe15581ap+22},
      {false, -0x1.3a67085fcap+40, 0x1.6cc64bb5eep-39, 0x1.614d63b208p+24},
      {false, -0x1.363b1e4112p+40, 0x1.3cdd1f2d9ap-40, 0x1.3ca34c7fb4p+25},
      {false, -0x1.3dd1a6089ep+40, 0x1.354df5c89p-40, 0x1.ec4aabcceep+23},
      {true, -0x1.15104c9b3cp+40, 0x1.27ab2c4fc8p-39, 0x1.a9c78239fp+23},
      {true, -0x1.02bfd473bcp+40, 0x1.3c993057dep-39, 0x1.3749f2976p+22},
      {true, -0x1.2658e8734cp+40, 0x1.164ddd928ep-39, 0x1.c4a20533b8p+24},
      {true, -0x1.35d3967d88p+40, 0x1.0867e40f12p-39, 0x1.022ae41c7ep+20},
      {true, -0x1.22cc7ca768p+40, 0x1.19b3424b4cp-39, 0x1.be19ed8fd8p+24},
      {true, -0x1.0c41d9234cp+40, 0x1.31615d1582p-39, -0x1.99ba99a05ep+22},
  };
  for (const Case& c : cases) {
    const bool alongY = c.alongY;
    plot::KsState& ks = plot::Ks();
    ks = plot::KsState{};
    ks.ksHeight = 399;
    ks.ksXmin = alongY ? 0.0 : c.min, ks.ksXscale = alongY ? 1.0 : c.scale;
    ks.ksYmin = alongY ? c.min : 0.0, ks.ksYscale = alongY ? c.scale : 1.0;
    const Real6 x = alongY ? 100.25 : c.point, y = alongY ? c.point : 100.25;
    const real6::Extended extended =
        (static_cast<real6::Extended>(c.point) - c.min) * c.scale + (alongY ? 1.0_ext : -1.0_ext);
    const double quick = (c.point - c.min) * c.scale + (alongY ? 1.0 : -1.0);
    ASSERT_EQ(Real6(c.point).AsDouble(), c.point);
    ASSERT_EQ(Real6(c.min).AsDouble(), c.min);
    ASSERT_EQ(Real6(c.scale).AsDouble(), c.scale);
    ASSERT_LT(real6::Abs(extended - (real6::Floor(extended) + 0.5_ext)), 0x1p-40_ext) << c.point;
    ASSERT_NE(real6::Rint(static_cast<real6::Extended>(quick)), real6::Rint(extended))
        << std::hexfloat << c.point << ": not a point the double arithmetic gets wrong";
    std::int64_t X = 0, Y = 0;
    std::int16_t QX = 0, QY = 0;
    plot::WorldDeviceValues(x, y, X, Y);
    EXPECT_EQ(plot::WorldDevicePointQuick(x, y, QX, QY), plot::QuickPoint::kUndecided)
        << std::hexfloat << c.point << (alongY ? " along y" : " along x") << ": " << QX << "," << QY
        << " where the extended mapping gives " << X << "," << Y;
    plot::SetGraphMode(plot::GetGraphMode());
    plot::WorldPutPixel(x, y, 7);
    ASSERT_TRUE(X >= 0 && X <= 639 && Y >= 0 && Y <= 479) << X << "," << Y;
    EXPECT_EQ(plot::Device().At(static_cast<int>(X), static_cast<int>(Y)), 7)
        << std::hexfloat << c.point << (alongY ? " along y" : " along x");
  }
}

// The 640x480 frame of the world tests: one pixel a unit along x, two along y.
class PixelPath : public testing::Test {
 protected:
  void SetUp() override {
    plot::ResetDevice(640, 480);
    plot::SetGraphMode(plot::GetGraphMode());
    plot::KsState& ks = plot::Ks();
    ks = plot::KsState{};
    ks.ksLeft = 96, ks.ksTop = 40, ks.ksRight = 607, ks.ksBottom = 439;
    ks.ksWidth = 511, ks.ksHeight = 399;
    ks.ksXmin = 0, ks.ksXmax = 511, ks.ksXrange = 511, ks.ksXscale = 1;
    ks.ksYmin = -50, ks.ksYmax = 149.5_ext, ks.ksYrange = 199.5_ext, ks.ksYscale = 2;
  }
  static int Lit() {
    int n = 0;
    for (const auto p : plot::Device().pixels) n += p != 0;
    return n;
  }
};

TEST_F(PixelPath, DevicePointIsWhereWorldPutPixelDraws) {
  plot::SetViewPort(0, 0, 639, 479, false);  // unclipped: X and Y are absolute columns and rows
  const real6::Extended xs[] = {-1e30_ext, -40000, -32767.5_ext, -1, 0, 0.5_ext, 1.5_ext, 100.25_ext, 639, 32768.5_ext, 1e9_ext};
  const real6::Extended ys[] = {-1e30_ext, -16500, -50, -49.75_ext, 0, 139.25_ext, 189.5_ext, 16000, 1e12_ext};
  for (const real6::Extended x : xs) {
    for (const real6::Extended y : ys) {
      std::int16_t X = 0, Y = 0;
      const bool fits = plot::WorldDevicePoint(x, y, X, Y);
      plot::SetGraphMode(plot::GetGraphMode());
      plot::WorldPutPixel(x, y, 9);
      const bool visible = fits && X >= 0 && X <= 639 && Y >= 0 && Y <= 479;
      EXPECT_EQ(Lit(), visible ? 1 : 0) << static_cast<double>(x) << " " << static_cast<double>(y);
      if (visible) {
        EXPECT_EQ(plot::Device().At(X, Y), 9);
      }
      if (fits) {
        const real6::Extended rx = Real6(x), ry = Real6(y);  // as the procedures take them
        EXPECT_EQ(X, Reference((rx - 0.0_ext) * 1.0_ext - 1.0_ext));
        EXPECT_EQ(Y, 399 - Reference((ry - -50.0_ext) * 2.0_ext + 1.0_ext));
      }
    }
  }
}

// WorldPutPixel stores a point inside the pixel window at once and leaves the rest to the range
// tests and PutPixel: the same pixels and versions as the device point and PutPixel, in an
// offset viewport clipped or not, on its edges, beyond them and beyond 16 bits.
TEST_F(PixelPath, WorldPutPixelIsTheDevicePointThenPutPixel) {
  // X = x - 1 and Y = 399 - Round(2y + 101), viewport-relative: the window's columns 0..511 and
  // rows 0..399, the screen's -96..543 and -40..439, and one beyond each.
  const real6::Extended xs[] = {-1e30_ext, -32768.5_ext, -96, -95, 0, 0.5_ext, 1, 1.5_ext, 512, 513, 544, 545,
                            32767.5_ext, 32768.5_ext, real6::QuietNaN()};
  const real6::Extended ys[] = {-1e30_ext, -16435, -71, -70.5_ext, -51, -50.5_ext, -50, 0, 149, 149.5_ext, 169,
                            169.5_ext, 16000, 1e12_ext};
  for (const bool clip : {true, false}) {
    for (const real6::Extended x : xs) {
      for (const real6::Extended y : ys) {
        plot::SetGraphMode(plot::GetGraphMode());
        plot::SetViewPort(96, 40, 607, 439, clip);
        std::uint64_t version = plot::Device().version;
        plot::WorldPutPixel(x, y, 13);
        const std::vector<std::uint8_t> fast = plot::Device().pixels;
        const std::uint64_t fastRaised = plot::Device().version - version;

        plot::SetGraphMode(plot::GetGraphMode());
        plot::SetViewPort(96, 40, 607, 439, clip);
        version = plot::Device().version;
        std::int16_t X = 0, Y = 0;
        if (plot::WorldDevicePoint(x, y, X, Y)) plot::PutPixel(X, Y, 13);
        ASSERT_EQ(fast, plot::Device().pixels)
            << clip << " " << static_cast<double>(x) << " " << static_cast<double>(y);
        ASSERT_EQ(fastRaised, plot::Device().version - version);
      }
    }
  }
}

TEST_F(PixelPath, PutPixelFollowsViewportAndMemory) {
  plot::SetViewPort(10, 10, 20, 20, true);
  plot::PutPixel(0, 0, 1);    // (10, 10)
  plot::PutPixel(10, 10, 2);  // (20, 20)
  plot::PutPixel(11, 5, 3);   // clipped
  plot::PutPixel(-1, 5, 3);   // clipped
  EXPECT_EQ(plot::Device().At(10, 10), 1);
  EXPECT_EQ(plot::Device().At(20, 20), 2);
  EXPECT_EQ(Lit(), 2);

  // New pixel memory of another size: the pixels go there, at its width.
  plot::ResetDevice(720, 348);
  plot::PutPixel(719, 347, 0x1c);  // the colour keeps its low four bits
  plot::PutPixel(720, 0, 5);
  EXPECT_EQ(plot::Device().At(719, 347), 12);
  EXPECT_EQ(Lit(), 1);
  plot::SetViewPort(700, 300, 719, 347, false);
  plot::PutPixel(-700, -300, 6);
  plot::PutPixel(19, 48, 6);  // beyond the screen
  EXPECT_EQ(plot::Device().At(0, 0), 6);
  EXPECT_EQ(Lit(), 2);
}

TEST_F(PixelPath, EveryPixelRaisesTheVersionOnce) {
  plot::SetViewPort(10, 10, 20, 20, true);
  const std::uint64_t before = plot::Device().version;
  plot::PutPixel(1, 1, 3);      // drawn
  plot::PutPixel(100, 1, 3);    // clipped
  plot::PutPixel(1, -100, 3);   // clipped
  plot::WorldPutPixel(0, 0, 3);  // far outside this viewport, yet within 16 bits
  EXPECT_EQ(plot::Device().version, before + 4);
}

}  // namespace
