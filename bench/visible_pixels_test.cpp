// The benchmarks' own count of visible pixels, against the plainest rule there is: every
// surface pixel tested for being an inside pixel with a neighbour outside. Small boxes in
// every position round a small surface, in both box rules, so that clipping on each side,
// flat and thin boxes and corners in either order all come up.

#include "bench/visible_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>

namespace kolra::bench {
namespace {

__extension__ typedef unsigned __int128 Wide;

bool inside(std::int64_t c, std::int64_t j, std::int64_t w, std::int64_t h) {
  if (c < 0 || c >= w || j < 0 || j >= h) return false;
  const std::int64_t u = std::llabs(2 * c + 1 - w), v = std::llabs(2 * j + 1 - h);
  if (u <= 1 || v <= 1) return true;
  const Wide uw = static_cast<Wide>(u), vw = static_cast<Wide>(v);
  const Wide ww = static_cast<Wide>(w), hw = static_cast<Wide>(h);
  return uw * uw * hw * hw + vw * vw * ww * ww <= ww * ww * hw * hw;
}

std::int64_t bruteForce(const Call& call, int width, int height, bool bothCorners) {
  const std::int64_t left = std::min(call.x1, call.x2), top = std::min(call.y1, call.y2);
  const std::int64_t w = std::abs(call.x2 - call.x1) + (bothCorners ? 1 : 0);
  const std::int64_t h = std::abs(call.y2 - call.y1) + (bothCorners ? 1 : 0);
  const bool flat = call.x1 == call.x2 || call.y1 == call.y2;
  std::int64_t count = 0;
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      const std::int64_t c = x - left, j = y - top;
      if (call.kind == Call::Kind::rect) {
        count +=
            c >= 0 && c < w && j >= 0 && j < h && (c == 0 || c == w - 1 || j == 0 || j == h - 1);
      } else if (!(bothCorners && flat) && inside(c, j, w, h)) {
        count += !inside(c - 1, j, w, h) || !inside(c + 1, j, w, h) || !inside(c, j - 1, w, h) ||
                 !inside(c, j + 1, w, h);
      }
    }
  }
  return count;
}

TEST(VisiblePixels, AgreesWithEveryPixelTestedOnItsOwn) {
  std::mt19937 random(22);
  for (int round = 0; round < 4000; ++round) {
    const int width = 1 + static_cast<int>(random() % 40);
    const int height = 1 + static_cast<int>(random() % 40);
    const auto corner = [&] { return static_cast<int>(random() % 80) - 20; };
    for (const Call::Kind kind : {Call::Kind::ellipse, Call::Kind::rect}) {
      Call call{kind, corner(), corner(), corner(), corner(), 0};
      for (const bool both : {false, true}) {
        ASSERT_EQ(visiblePixels(call, width, height, both), bruteForce(call, width, height, both))
            << call.x1 << ',' << call.y1 << ' ' << call.x2 << ',' << call.y2 << " on " << width
            << 'x' << height << (both ? " both corners" : "");
      }
    }
  }
}

TEST(VisiblePixels, PixelsCountWhereTheyLieOnTheSurface) {
  EXPECT_EQ(visiblePixels({Call::Kind::pixel, 0, 0}, 4, 3, false), 1);
  EXPECT_EQ(visiblePixels({Call::Kind::pixel, 3, 2}, 4, 3, true), 1);
  EXPECT_EQ(visiblePixels({Call::Kind::pixel, 4, 2}, 4, 3, false), 0);
  EXPECT_EQ(visiblePixels({Call::Kind::pixel, -1, 0}, 4, 3, false), 0);
}

TEST(VisiblePixels, HugeEllipseCountsOnlyItsVisibleArc) {
  // An ellipse far larger than the surface whose left end crosses it: a narrow arc, the
  // same count whichever way the corners are given.
  const Call call{Call::Kind::ellipse, 10, -20000, 40010, 20480, 0};
  const std::int64_t seen = visiblePixels(call, 640, 480, false);
  EXPECT_GE(seen, 480);
  EXPECT_LT(seen, 2 * 480);
  const Call swapped{Call::Kind::ellipse, 40010, 20480, 10, -20000, 0};
  EXPECT_EQ(visiblePixels(swapped, 640, 480, false), seen);
}

}  // namespace
}  // namespace kolra::bench
