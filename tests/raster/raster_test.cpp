#include "host/raster/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kolra::raster {
namespace {

enum class Figure { rectangle, ellipse };

const char* name(Figure figure) {
  return figure == Figure::rectangle ? "rectangle" : "ellipse";
}
const char* name(BoxRule rule) {
  return rule == BoxRule::excludeRightBottom ? "excludeRightBottom" : "includeBoth";
}

std::string describe(Figure figure, Box box, BoxRule rule) {
  std::ostringstream text;
  text << name(figure) << " {" << box.x1 << ", " << box.y1 << ", " << box.x2 << ", " << box.y2
       << "} " << name(rule);
  return text.str();
}

template <class Pixel>
int draw(Framebuffer<Pixel>& target, Figure figure, Box box, BoxRule rule, Pixel colour) {
  return figure == Figure::rectangle ? frameRectangle(target, box, rule, colour)
                                     : frameEllipse(target, box, rule, colour);
}

// One character per pixel, '#' for set, '.' for clear, rows separated by newlines.
std::string picture(const IndexFramebuffer& target) {
  std::string text;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x)
      text += target.at(x, y) != 0 ? '#' : '.';
    text += '\n';
  }
  return text;
}

int setCount(const IndexFramebuffer& target) {
  return static_cast<int>(std::count_if(target.data(),
                                        target.data() + target.width() * target.height(),
                                        [](std::uint8_t pixel) { return pixel != 0; }));
}

// --- The reference: every pixel tested on its own, straight from the definitions. ----------

__extension__ typedef __int128 Wide;

struct Covered {
  long long left, top, width, height;
};

// Which pixels the box covers; written independently of the rasteriser's own version.
Covered covered(Box box, BoxRule rule) {
  const long long left = std::min(box.x1, box.x2), right = std::max(box.x1, box.x2);
  const long long top = std::min(box.y1, box.y2), bottom = std::max(box.y1, box.y2);
  const long long extra = rule == BoxRule::includeBoth ? 1 : 0;
  return {left, top, right - left + extra, bottom - top + extra};
}

bool inBox(const Covered& c, long long x, long long y) {
  return x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
}

// The pixel's centre lies in the ellipse inscribed in the covered pixels, or the pixel lies
// on the middle row or column of the box, where the ellipse touches it (u and v are twice
// the pixel centre's distance from the box centre).
bool insideEllipse(const Covered& c, long long x, long long y) {
  if (!inBox(c, x, y)) return false;
  const Wide u = 2 * (x - c.left) + 1 - c.width, v = 2 * (y - c.top) + 1 - c.height;
  const Wide w = c.width, h = c.height;
  return u * u <= 1 || v * v <= 1 || u * u * h * h + v * v * w * w <= w * w * h * h;
}

bool referencePixel(Figure figure, Box box, BoxRule rule, long long x, long long y) {
  const Covered c = covered(box, rule);
  if (figure == Figure::rectangle) {
    return inBox(c, x, y) &&
           (x == c.left || x == c.left + c.width - 1 || y == c.top || y == c.top + c.height - 1);
  }
  if (rule == BoxRule::includeBoth && (box.x1 == box.x2 || box.y1 == box.y2)) return false;
  return insideEllipse(c, x, y) && (!insideEllipse(c, x - 1, y) || !insideEllipse(c, x + 1, y) ||
                                    !insideEllipse(c, x, y - 1) || !insideEllipse(c, x, y + 1));
}

IndexFramebuffer reference(Figure figure, Box box, BoxRule rule, int width, int height) {
  IndexFramebuffer target(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (referencePixel(figure, box, rule, x, y)) target.at(x, y) = 1;
  return target;
}

// --- Properties of a drawn outline. ----------------------------------------------------------

// All set pixels form one group, neighbours counted in eight directions.
bool eightConnected(const IndexFramebuffer& target) {
  const int width = target.width(), height = target.height();
  std::vector<char> seen(static_cast<std::size_t>(width * height), 0);
  std::vector<int> pending;
  int groups = 0;
  for (int start = 0; start < width * height; ++start) {
    if (target.data()[start] == 0 || seen[start]) continue;
    ++groups;
    seen[start] = 1;
    pending.push_back(start);
    while (!pending.empty()) {
      const int at = pending.back();
      pending.pop_back();
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = at % width + dx, y = at / width + dy;
          if (!target.contains(x, y) || target.at(x, y) == 0 || seen[y * width + x]) continue;
          seen[y * width + x] = 1;
          pending.push_back(y * width + x);
        }
      }
    }
  }
  return groups <= 1;
}

// Mirror images about the vertical and the horizontal centre line of the covered pixels.
bool symmetric(const IndexFramebuffer& target, const Covered& c) {
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      if (target.at(x, y) == 0) continue;
      const long long mirrorX = 2 * c.left + c.width - 1 - x;
      const long long mirrorY = 2 * c.top + c.height - 1 - y;
      if (!target.contains(static_cast<int>(mirrorX), y) ||
          target.at(static_cast<int>(mirrorX), y) == 0)
        return false;
      if (!target.contains(x, static_cast<int>(mirrorY)) ||
          target.at(x, static_cast<int>(mirrorY)) == 0)
        return false;
    }
  }
  return true;
}

// --- The coordinate rule of each platform. ----------------------------------------------------

TEST(Raster, CoordinateRulePinsTheCoveredPixels) {
  struct Case {
    Figure figure;
    Box box;
    BoxRule rule;
    const char* expected;  // on a 6 x 6 surface
  };
  constexpr Case kCases[] = {
      // The windowing platform leaves out the right column and the bottom row.
      {Figure::rectangle,
       {1, 1, 4, 4},
       BoxRule::excludeRightBottom,
       "......\n.###..\n.#.#..\n.###..\n......\n......\n"},
      // The DOS library includes both corners.
      {Figure::rectangle,
       {1, 1, 4, 4},
       BoxRule::includeBoth,
       "......\n.####.\n.#..#.\n.#..#.\n.####.\n......\n"},
      // Corners in the other order cover the same pixels.
      {Figure::rectangle,
       {4, 4, 1, 1},
       BoxRule::excludeRightBottom,
       "......\n.###..\n.#.#..\n.###..\n......\n......\n"},
      {Figure::rectangle,
       {4, 1, 1, 4},
       BoxRule::includeBoth,
       "......\n.####.\n.#..#.\n.#..#.\n.####.\n......\n"},
      // A box one pixel high is a single line.
      {Figure::rectangle,
       {1, 2, 5, 3},
       BoxRule::excludeRightBottom,
       "......\n......\n.####.\n......\n......\n......\n"},
      // Zero width: nothing on the windowing platform, a line or a pixel for the DOS library.
      {Figure::rectangle,
       {2, 1, 2, 4},
       BoxRule::excludeRightBottom,
       "......\n......\n......\n......\n......\n......\n"},
      {Figure::rectangle,
       {2, 4, 2, 1},
       BoxRule::includeBoth,
       "......\n..#...\n..#...\n..#...\n..#...\n......\n"},
      {Figure::rectangle,
       {3, 3, 3, 3},
       BoxRule::includeBoth,
       "......\n......\n......\n...#..\n......\n......\n"},
      // Ellipses inscribed in the same pixels as the rectangles: 4 x 4 and 5 x 5.
      {Figure::ellipse,
       {0, 0, 4, 4},
       BoxRule::excludeRightBottom,
       ".##...\n#..#..\n#..#..\n.##...\n......\n......\n"},
      {Figure::ellipse,
       {4, 4, 0, 0},
       BoxRule::includeBoth,
       ".###..\n#...#.\n#...#.\n#...#.\n.###..\n......\n"},
      {Figure::ellipse,
       {0, 0, 5, 5},
       BoxRule::excludeRightBottom,
       ".###..\n#...#.\n#...#.\n#...#.\n.###..\n......\n"},
      // A flat box: a line on the windowing platform, nothing for the DOS library.
      {Figure::ellipse,
       {1, 2, 5, 3},
       BoxRule::excludeRightBottom,
       "......\n......\n.####.\n......\n......\n......\n"},
      {Figure::ellipse,
       {1, 2, 5, 2},
       BoxRule::includeBoth,
       "......\n......\n......\n......\n......\n......\n"},
      {Figure::ellipse,
       {2, 1, 2, 4},
       BoxRule::includeBoth,
       "......\n......\n......\n......\n......\n......\n"},
  };
  for (const Case& c : kCases) {
    IndexFramebuffer target(6, 6);
    const int written = draw(target, c.figure, c.box, c.rule, std::uint8_t{1});
    EXPECT_EQ(picture(target), c.expected) << describe(c.figure, c.box, c.rule);
    EXPECT_EQ(written, setCount(target)) << describe(c.figure, c.box, c.rule);
  }
}

// --- Every small box against the reference. ---------------------------------------------------

TEST(Raster, EveryBoxUpTo64MatchesTheReference) {
  constexpr int kMargin = 2;  // blank pixels round the box, to see nothing lands outside it
  for (const BoxRule rule : {BoxRule::excludeRightBottom, BoxRule::includeBoth}) {
    const int extra = rule == BoxRule::includeBoth ? 1 : 0;
    for (const Figure figure : {Figure::rectangle, Figure::ellipse}) {
      for (int width = 1; width <= 64; ++width) {
        for (int height = 1; height <= 64; ++height) {
          const int x1 = kMargin, y1 = kMargin;
          const int x2 = x1 + width - extra, y2 = y1 + height - extra;
          const int surfaceWidth = width + 2 * kMargin, surfaceHeight = height + 2 * kMargin;
          const IndexFramebuffer expected =
              reference(figure, {x1, y1, x2, y2}, rule, surfaceWidth, surfaceHeight);
          const Box orders[] = {
              {x1, y1, x2, y2}, {x2, y1, x1, y2}, {x1, y2, x2, y1}, {x2, y2, x1, y1}};
          for (const Box& box : orders) {
            IndexFramebuffer target(surfaceWidth, surfaceHeight);
            const int written = draw(target, figure, box, rule, std::uint8_t{1});
            ASSERT_EQ(target, expected) << describe(figure, box, rule) << "\ngot\n"
                                        << picture(target) << "expected\n"
                                        << picture(expected);
            // A pixel written twice would be counted twice.
            ASSERT_EQ(written, setCount(target)) << describe(figure, box, rule);
          }
          // The drawn outline equals the reference, so what holds for one holds for both.
          const bool flatDosEllipse = figure == Figure::ellipse && rule == BoxRule::includeBoth &&
                                      (width == 1 || height == 1);
          const Covered c = covered({x1, y1, x2, y2}, rule);
          if (!flatDosEllipse) {
            ASSERT_GT(setCount(expected), 0) << describe(figure, {x1, y1, x2, y2}, rule);
          }
          ASSERT_TRUE(eightConnected(expected)) << describe(figure, {x1, y1, x2, y2}, rule) << "\n"
                                                << picture(expected);
          ASSERT_TRUE(symmetric(expected, c)) << describe(figure, {x1, y1, x2, y2}, rule) << "\n"
                                              << picture(expected);
        }
      }
    }
  }
}

// The outline touches all four sides of its box: it is inscribed, not shrunk.
TEST(Raster, EllipseTouchesEverySideOfItsBox) {
  for (const BoxRule rule : {BoxRule::excludeRightBottom, BoxRule::includeBoth}) {
    for (int width = 2; width <= 40; ++width) {
      for (int height = 2; height <= 40; ++height) {
        IndexFramebuffer target(width, height);
        const int extra = rule == BoxRule::includeBoth ? 1 : 0;
        frameEllipse(target, {0, 0, width - extra, height - extra}, rule, std::uint8_t{1});
        bool top = false, bottom = false, left = false, right = false;
        for (int x = 0; x < width; ++x) {
          top = top || target.at(x, 0) != 0;
          bottom = bottom || target.at(x, height - 1) != 0;
        }
        for (int y = 0; y < height; ++y) {
          left = left || target.at(0, y) != 0;
          right = right || target.at(width - 1, y) != 0;
        }
        EXPECT_TRUE(top && bottom && left && right) << width << " x " << height << "\n"
                                                    << picture(target);
      }
    }
  }
}

// --- Clipping. --------------------------------------------------------------------------------

// Clipped output on a small surface equals the unclipped output on a larger one, cut to the
// small one's place in it.
TEST(Raster, ClippedOutputEqualsTheUnclippedOutputCutToTheSurface) {
  constexpr int kWidth = 24, kHeight = 18, kMargin = 48;
  std::vector<Box> boxes = {
      {-10, -10, 10, 8},   // over the top-left corner
      {12, 9, 40, 30},     // over the bottom-right corner
      {-20, 4, 50, 12},    // wider than the surface
      {5, -30, 15, 45},    // taller than the surface
      {-30, -25, 55, 45},  // round the whole surface
      {-20, -20, -1, -1},  // wholly above and to the left
      {24, 0, 40, 17},     // wholly to the right
      {0, 18, 23, 30},     // wholly below
      {-1, -1, 24, 18},    // just round the surface
      {0, 0, 24, 18},      // the surface itself
  };
  std::mt19937 random(20261230);
  std::uniform_int_distribution<int> coordinate(-kMargin, kWidth + kMargin - 1);
  for (int i = 0; i < 400; ++i) {
    Box box{coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
    box.y1 = std::clamp(box.y1, -kMargin, kHeight + kMargin - 1);
    box.y2 = std::clamp(box.y2, -kMargin, kHeight + kMargin - 1);
    boxes.push_back(box);
  }
  for (const BoxRule rule : {BoxRule::excludeRightBottom, BoxRule::includeBoth}) {
    for (const Figure figure : {Figure::rectangle, Figure::ellipse}) {
      for (const Box& box : boxes) {
        IndexFramebuffer small(kWidth, kHeight);
        const int written = draw(small, figure, box, rule, std::uint8_t{1});
        IndexFramebuffer large(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
        draw(large, figure,
             {box.x1 + kMargin, box.y1 + kMargin, box.x2 + kMargin, box.y2 + kMargin}, rule,
             std::uint8_t{1});
        IndexFramebuffer cut(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x)
            cut.at(x, y) = large.at(x + kMargin, y + kMargin);
        ASSERT_EQ(small, cut) << describe(figure, box, rule) << "\ngot\n"
                              << picture(small) << "expected\n"
                              << picture(cut);
        ASSERT_EQ(written, setCount(small)) << describe(figure, box, rule);
      }
    }
  }
}

// Boxes with corners tens of thousands of pixels away, as a logical ±32767 plus an origin
// gives: the visible part is the reference's, pixel for pixel.
TEST(Raster, HugeBoxesClipToTheReference) {
  constexpr int kWidth = 64, kHeight = 48;
  std::vector<Box> boxes = {
      {-32447, -32527, 33087, 33007},  // ±32767 round a 640 x 480 surface's centre
      {-32767, -32767, 32767, 32767},
      {-65535, -30000, 20, 30000},     // the right end of a tall ellipse crosses the surface
      {-50000, 3, 50000, 40},          // a long flat one: its top and bottom arcs show
      {30, -65535, 40, 65535},         // a long thin upright one
      {-68252, -68260, 11748, 11740},  // a big circle whose arc crosses the surface diagonally
      {-65535, -65535, 50, 40},        // its corner on the surface: only the rectangle shows
      {-40000, -25, 40060, 72},        // wide, with the arcs' ends off the surface
  };
  // Big boxes with one side near the surface and the box centred on it the other way, so
  // that the end of the ellipse crosses the surface.
  std::mt19937 random(4242);
  // Some are long and flat, with a visibly curved end.
  std::uniform_int_distribution<int> near(-20, 80), far(100, 65535), shortSide(5, 400);
  for (int i = 0; i < 80; ++i) {
    const int edge = near(random), centre = near(random), across = far(random);
    const int along = i % 8 < 4 ? far(random) : shortSide(random);
    const Box box{edge, centre - along, edge + across, centre + along};
    switch (i % 4) {
      case 0:
        boxes.push_back(box);
        break;
      case 1:
        boxes.push_back({edge - across, box.y1, edge, box.y2});
        break;
      case 2:
        boxes.push_back({box.y1, box.x1, box.y2, box.x2});
        break;
      default:
        boxes.push_back({box.y1, edge - across, box.y2, edge});
        break;
    }
  }
  for (const BoxRule rule : {BoxRule::excludeRightBottom, BoxRule::includeBoth}) {
    for (const Figure figure : {Figure::rectangle, Figure::ellipse}) {
      for (const Box& box : boxes) {
        IndexFramebuffer target(kWidth, kHeight);
        const int written = draw(target, figure, box, rule, std::uint8_t{1});
        const IndexFramebuffer expected = reference(figure, box, rule, kWidth, kHeight);
        ASSERT_EQ(target, expected) << describe(figure, box, rule) << "\ngot\n"
                                    << picture(target) << "expected\n"
                                    << picture(expected);
        ASSERT_EQ(written, setCount(target)) << describe(figure, box, rule);
      }
    }
  }
}

// Draws the ellipse of `box` (its corners in the order given by `drawn`) on a fresh surface
// and compares the pixels, and the count reported, with the reference; the count, or -1 on
// a mismatch.
int drawnLikeTheReference(Box box, Box drawn, BoxRule rule, int width, int height) {
  IndexFramebuffer target(width, height);
  const int written = frameEllipse(target, drawn, rule, std::uint8_t{1});
  const IndexFramebuffer expected = reference(Figure::ellipse, box, rule, width, height);
  EXPECT_EQ(target, expected) << describe(Figure::ellipse, drawn, rule) << "\ngot\n"
                              << picture(target) << "expected\n"
                              << picture(expected);
  EXPECT_EQ(written, setCount(target)) << describe(Figure::ellipse, drawn, rule);
  return target == expected && written == setCount(target) ? written : -1;
}

// The shortcuts of the ellipse (a box round the surface or beside it decided without walking,
// only the rows where the curve meets the surface walked, rows found by steps or afresh, 64-
// or 128-bit products) against the reference on boxes placed so that the curve passes at or
// near a chosen point of the surface: it just holds the surface, just misses it, or crosses
// it, at every size from a few pixels to 2^30, as flat or as tall as chance makes them.
TEST(Raster, EllipseShortcutsMatchTheReferenceWhereTheCurveMeetsTheSurface) {
  constexpr int kWidth = 40, kHeight = 30;
  std::mt19937_64 random(20261230);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto side = [&] {
    // Log-uniform from 1 to 2^30, so that small, ordinary and huge sides are all common.
    return static_cast<long long>(std::exp(unit(random) * std::log(double{1 << 30})));
  };
  std::uniform_int_distribution<int> nudge(-3, 3), pointX(-2, kWidth + 1), pointY(-2, kHeight + 1);
  int drawn = 0, empty = 0;
  for (int i = 0; i < 3000; ++i) {
    const long long w = side(), h = i % 5 == 0 ? w + nudge(random) : side();
    if (h < 1) continue;
    // The point of the curve at a random angle lands on a chosen point by the surface, or
    // on one of its corners.
    const double angle = unit(random) * 2 * M_PI;
    const double curveX = 0.5 * w * (1 + std::cos(angle)), curveY = 0.5 * h * (1 + std::sin(angle));
    const int corner = i % 3 == 0 ? static_cast<int>(random() % 4) : -1;
    const long long targetX = corner < 0 ? pointX(random) : (corner & 1 ? kWidth : -1);
    const long long targetY = corner < 0 ? pointY(random) : (corner & 2 ? kHeight : -1);
    const long long left = targetX - std::llround(curveX) + nudge(random);
    const long long top = targetY - std::llround(curveY) + nudge(random);
    const BoxRule rule = i % 2 == 0 ? BoxRule::excludeRightBottom : BoxRule::includeBoth;
    const long long extra = rule == BoxRule::includeBoth ? 1 : 0;
    const Box box{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + w - extra),
                  static_cast<int>(top + h - extra)};
    const Box swapped{box.x2, box.y2, box.x1, box.y1};
    const int written =
        drawnLikeTheReference(box, i % 4 < 2 ? box : swapped, rule, kWidth, kHeight);
    ASSERT_GE(written, 0);
    (written > 0 ? drawn : empty) += 1;
  }
  // Both outcomes are common, so both the walk and the shortcuts were tried many times.
  EXPECT_GT(drawn, 500);
  EXPECT_GT(empty, 500);
}

// Products of the ellipse test in 64 bits up to a box of 2^32 pixels and in 128 beyond:
// boxes on both sides of that line, round the surface and crossing it, draw what the
// reference draws.
TEST(Raster, EllipseAreaLimitOfSixtyFourBitProducts) {
  constexpr int kWidth = 48, kHeight = 40;
  struct Size {
    long long w, h;
  };
  const Size sizes[] = {{65535, 65535},  {65536, 65535},       {65536, 65536}, {65537, 65536},
                        {1LL << 31, 1},  {(1LL << 31) - 1, 2}, {1LL << 30, 4}, {4, 1LL << 30},
                        {40000, 107374}, {40000, 107375}};
  for (const Size& size : sizes) {
    // The surface at the left end, at the top, at a diagonal, and deep inside.
    const long long placements[][2] = {{-5, size.h / 2 - 20},
                                       {size.w / 2 - 20, -3},
                                       {size.w / 7, size.h / 7},
                                       {size.w / 3, size.h / 3},
                                       {size.w / 2 - 20, size.h / 2 - 20}};
    for (const auto& at : placements) {
      for (const BoxRule rule : {BoxRule::excludeRightBottom, BoxRule::includeBoth}) {
        const long long extra = rule == BoxRule::includeBoth ? 1 : 0;
        const Box box{static_cast<int>(-at[0]), static_cast<int>(-at[1]),
                      static_cast<int>(size.w - at[0] - extra),
                      static_cast<int>(size.h - at[1] - extra)};
        ASSERT_GE(drawnLikeTheReference(box, box, rule, kWidth, kHeight), 0);
      }
    }
  }
}

// Ordinary ellipses of every proportion on a surface large enough to hold most of them
// whole, and to cut the rest at every edge: the walk's whole rows, clipped rows and row
// pieces against the reference.
TEST(Raster, EllipseRowWalkMatchesTheReferenceOnOrdinarySizes) {
  constexpr int kWidth = 96, kHeight = 72;
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> corner(-60, 150), size(1, 160);
  for (int i = 0; i < 600; ++i) {
    const int x = corner(random), y = corner(random) * kHeight / kWidth;
    const int w = size(random), h = i % 3 == 0 ? size(random) / 8 + 1 : size(random);
    const BoxRule rule = i % 2 == 0 ? BoxRule::excludeRightBottom : BoxRule::includeBoth;
    const Box box{x, y, x + w, y + h};
    ASSERT_GE(drawnLikeTheReference(box, box, rule, kWidth, kHeight), 0);
  }
}

// Large enough ellipses are walked in two parts, the flat ones row by row and the steep ones
// column by column, each clipped to the surface and to its own rows: round, flat and tall
// boxes of odd and even sides, wholly on the surface and across each of its edges (and past
// both sides at once, where the rows alone may be walked), draw what the reference draws,
// every pixel once, and mark exactly the tiles that hold a written pixel.
TEST(Raster, EllipseWalkedInRowsAndColumnsMatchesTheReferenceAndMarksItsTiles) {
  constexpr int kWidth = 250, kHeight = 230;
  struct Size {
    int w, h;
  };
  constexpr Size kSizes[] = {{200, 200}, {201, 160}, {120, 221}, {240, 97}, {96, 97}, {181, 182}};
  constexpr int kShifts[][2] = {{0, 0}, {-60, 0}, {60, 0}, {0, -50}, {0, 50}, {-70, -60}, {65, 55}};
  for (const BoxRule rule : {BoxRule::excludeRightBottom, BoxRule::includeBoth}) {
    const int extra = rule == BoxRule::includeBoth ? 1 : 0;
    for (const Size size : kSizes) {
      for (const auto& shift : kShifts) {
        const int x1 = (kWidth - size.w) / 2 + shift[0], y1 = (kHeight - size.h) / 2 + shift[1];
        const Box box{x1, y1, x1 + size.w - extra, y1 + size.h - extra};
        ASSERT_GT(drawnLikeTheReference(box, box, rule, kWidth, kHeight), 0);
        // Past both sides of a narrower surface.
        const int narrow = size.w - 12;
        const Box across{-6, y1, size.w - 6 - extra, y1 + size.h - extra};
        ASSERT_GE(drawnLikeTheReference(across, across, rule, narrow, kHeight), 0);

        IndexFramebuffer plain(kWidth, kHeight), marked(kWidth, kHeight);
        const int columns = (kWidth + TileGrid::kTileWidth - 1) / TileGrid::kTileWidth;
        const int rows = (kHeight + TileGrid::kTileHeight - 1) / TileGrid::kTileHeight;
        std::vector<std::uint8_t> tiles(static_cast<std::size_t>(columns * rows + 8), 0);
        const int written = frameEllipse(plain, box, rule, std::uint8_t{1});
        ASSERT_EQ(
            frameEllipse(marked, box, rule, std::uint8_t{1}, TileMarks{tiles.data(), columns}),
            written)
            << describe(Figure::ellipse, box, rule);
        ASSERT_EQ(marked, plain) << describe(Figure::ellipse, box, rule);
        for (int row = 0; row < rows; ++row) {
          for (int column = 0; column < columns; ++column) {
            bool holds = false;
            for (int y = row * TileGrid::kTileHeight;
                 y < std::min((row + 1) * TileGrid::kTileHeight, kHeight); ++y)
              for (int x = column * TileGrid::kTileWidth;
                   x < std::min((column + 1) * TileGrid::kTileWidth, kWidth); ++x)
                holds = holds || plain.at(x, y) != 0;
            ASSERT_EQ(tiles[static_cast<std::size_t>(row * columns + column)] != 0, holds)
                << describe(Figure::ellipse, box, rule) << ": tile " << column << ", " << row;
          }
        }
      }
    }
  }
}

// The whole range of int: nothing overflows, and the figures land where they must.
TEST(Raster, ExtremeCornersDrawWhatTheyMust) {
  constexpr int kWidth = 20, kHeight = 12;
  struct Case {
    Figure figure;
    Box box;
    BoxRule rule;
    int expectedCount;
  };
  const Case cases[] = {
      // Round the surface, with every outline far beyond it.
      {Figure::rectangle, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, BoxRule::includeBoth, 0},
      {Figure::rectangle, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, BoxRule::excludeRightBottom, 0},
      {Figure::ellipse, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, BoxRule::includeBoth, 0},
      {Figure::ellipse, {INT_MAX, INT_MIN, INT_MIN, INT_MAX}, BoxRule::excludeRightBottom, 0},
      // Rows 2 and 9 across the whole surface.
      {Figure::rectangle, {INT_MIN, 2, INT_MAX, 9}, BoxRule::includeBoth, 2 * kWidth},
      {Figure::rectangle, {INT_MIN, 2, INT_MAX, 10}, BoxRule::excludeRightBottom, 2 * kWidth},
      // Columns 3 and 15 down the whole surface.
      {Figure::rectangle, {3, INT_MIN, 15, INT_MAX}, BoxRule::includeBoth, 2 * kHeight},
      // The widest ellipse: flat boxes within the surface's rows show top and bottom arcs.
      {Figure::ellipse, {INT_MIN, 2, INT_MAX, 9}, BoxRule::includeBoth, 2 * kWidth},
      {Figure::ellipse, {INT_MIN, 2, INT_MAX, 10}, BoxRule::excludeRightBottom, 2 * kWidth},
      // Wholly off the surface, on every side.
      {Figure::ellipse, {INT_MIN, INT_MIN, -1, INT_MAX}, BoxRule::includeBoth, 0},
      {Figure::ellipse, {kWidth, INT_MIN, INT_MAX, INT_MAX}, BoxRule::includeBoth, 0},
      {Figure::rectangle, {INT_MIN, kHeight, INT_MAX, INT_MAX}, BoxRule::includeBoth, 0},
  };
  for (const Case& c : cases) {
    IndexFramebuffer target(kWidth, kHeight);
    const int written = draw(target, c.figure, c.box, c.rule, std::uint8_t{1});
    EXPECT_EQ(written, c.expectedCount) << describe(c.figure, c.box, c.rule);
    EXPECT_EQ(setCount(target), c.expectedCount) << describe(c.figure, c.box, c.rule);
    if (c.figure == Figure::rectangle || c.box.y1 != INT_MIN) {
      // Where the reference's arithmetic holds (one side of the box short), it must agree.
      EXPECT_EQ(target, reference(c.figure, c.box, c.rule, kWidth, kHeight))
          << describe(c.figure, c.box, c.rule) << "\n"
          << picture(target);
    }
  }
}

// An empty framebuffer takes nothing and does not fault.
TEST(Raster, EmptyFramebufferTakesNothing) {
  IndexFramebuffer empty;
  EXPECT_EQ(setPixel(empty, 0, 0, std::uint8_t{1}), 0);
  EXPECT_EQ(frameRectangle(empty, {-5, -5, 5, 5}, BoxRule::includeBoth, std::uint8_t{1}), 0);
  EXPECT_EQ(frameEllipse(empty, {-5, -5, 5, 5}, BoxRule::includeBoth, std::uint8_t{1}), 0);
}

// --- The pixel path. --------------------------------------------------------------------------

TEST(Raster, SetPixelWritesOnlyPixelsOnTheSurface) {
  struct Case {
    int x, y;
    bool onSurface;
  };
  constexpr Case kCases[] = {
      {0, 0, true},  {7, 0, true},        {0, 4, true},        {7, 4, true},
      {3, 2, true},  {-1, 0, false},      {8, 0, false},       {0, -1, false},
      {0, 5, false}, {INT_MIN, 2, false}, {2, INT_MAX, false}, {INT_MAX, INT_MIN, false},
  };
  for (const Case& c : kCases) {
    IndexFramebuffer target(8, 5);
    EXPECT_EQ(setPixel(target, c.x, c.y, std::uint8_t{7}), c.onSurface ? 1 : 0)
        << c.x << ", " << c.y;
    EXPECT_EQ(setCount(target), c.onSurface ? 1 : 0) << c.x << ", " << c.y;
    if (c.onSurface) {
      EXPECT_EQ(target.at(c.x, c.y), 7) << c.x << ", " << c.y;
    }
  }
}

// --- Pixel types. -----------------------------------------------------------------------------

// Colour framebuffers get the same pixels, in the full 32-bit colour, and keep the rest.
TEST(Raster, RgbFramebufferGetsTheSamePixels) {
  constexpr std::uint32_t kGround = 0x00123456, kColour = 0x00ABCDEF;
  const Box boxes[] = {{3, 2, 29, 20}, {-7, 5, 18, 40}, {30, 22, 1, 1}};
  for (const BoxRule rule : {BoxRule::excludeRightBottom, BoxRule::includeBoth}) {
    for (const Figure figure : {Figure::rectangle, Figure::ellipse}) {
      for (const Box& box : boxes) {
        IndexFramebuffer index(32, 24);
        RgbFramebuffer rgb(32, 24, kGround);
        EXPECT_EQ(draw(rgb, figure, box, rule, kColour),
                  draw(index, figure, box, rule, std::uint8_t{1}));
        for (int y = 0; y < 24; ++y)
          for (int x = 0; x < 32; ++x)
            ASSERT_EQ(rgb.at(x, y), index.at(x, y) != 0 ? kColour : kGround)
                << describe(figure, box, rule) << " at " << x << ", " << y;
      }
    }
  }
}

// Colour pixels are written in groups of two and four, from either end of a span: every
// ellipse up to 40 × 40, whose rows hold spans of every length from 1 to past 16, gives the
// same pixels as the byte surface (itself held to the reference above), with and without
// marks, and writes nothing round its box.
TEST(Raster, RgbEllipsesOfEverySmallSizeGetTheSamePixels) {
  constexpr std::uint32_t kGround = 0x00123456, kColour = 0x00ABCDEF;
  constexpr int kMargin = 3;
  for (const BoxRule rule : {BoxRule::excludeRightBottom, BoxRule::includeBoth}) {
    const int extra = rule == BoxRule::includeBoth ? 1 : 0;
    for (int width = 1; width <= 40; ++width) {
      for (int height = 1; height <= 40; ++height) {
        const int surfaceWidth = width + 2 * kMargin, surfaceHeight = height + 2 * kMargin;
        const Box box{kMargin, kMargin, kMargin + width - extra, kMargin + height - extra};
        IndexFramebuffer index(surfaceWidth, surfaceHeight);
        RgbFramebuffer plain(surfaceWidth, surfaceHeight, kGround);
        RgbFramebuffer marked(surfaceWidth, surfaceHeight, kGround);
        const int columns = TileGrid::columnsFor(surfaceWidth);
        std::vector<std::uint8_t> tiles(
            static_cast<std::size_t>(columns * TileGrid::rowsFor(surfaceHeight) + TileGrid::kSlack),
            0);
        const int written = frameEllipse(index, box, rule, std::uint8_t{1});
        ASSERT_EQ(frameEllipse(plain, box, rule, kColour), written)
            << describe(Figure::ellipse, box, rule);
        ASSERT_EQ(frameEllipse(marked, box, rule, kColour, TileMarks{tiles.data(), columns}),
                  written)
            << describe(Figure::ellipse, box, rule);
        for (int y = 0; y < surfaceHeight; ++y) {
          for (int x = 0; x < surfaceWidth; ++x) {
            const std::uint32_t expected = index.at(x, y) != 0 ? kColour : kGround;
            ASSERT_EQ(plain.at(x, y), expected)
                << describe(Figure::ellipse, box, rule) << " at " << x << ", " << y;
            ASSERT_EQ(marked.at(x, y), expected)
                << describe(Figure::ellipse, box, rule) << " marked, at " << x << ", " << y;
          }
        }
      }
    }
  }
}

// Drawing over existing pixels changes only the outline's pixels.
TEST(Raster, OutlinesLeaveTheInsideAndTheGroundAlone) {
  for (const Figure figure : {Figure::rectangle, Figure::ellipse}) {
    IndexFramebuffer target(30, 20, 5);
    IndexFramebuffer alone(30, 20);
    draw(target, figure, {2, 3, 27, 18}, BoxRule::includeBoth, std::uint8_t{9});
    draw(alone, figure, {2, 3, 27, 18}, BoxRule::includeBoth, std::uint8_t{9});
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(target.at(x, y), alone.at(x, y) != 0 ? 9 : 5) << name(figure) << x << ", " << y;
  }
}

}  // namespace
}  // namespace kolra::raster
