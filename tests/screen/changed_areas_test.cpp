/*
 * Checks the record of which parts of a picture changed since it was last shown. Marks for pixels,
 * boxes and outlines go in, and take hands back either true, meaning the whole picture with no
 * areas listed, or false with the marked tiles joined into rectangles. Because a resize makes the
 * whole picture due, a test that looks at areas takes once beforehand to use that up. The last
 * test compares the marks with what the rasteriser really draws.
 */
#include "host/screen/changed_areas.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/raster/raster.h"

namespace kolra::screen {
namespace {

constexpr int kTileWidth = ChangedAreas::kTileWidth;
constexpr int kTileHeight = ChangedAreas::kTileHeight;

bool covered(const std::vector<Area>& areas, int x, int y) {
  for (const Area& a : areas)
    if (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) return true;
  return false;
}

// Overlapping areas count twice. The width is widened to 64 bits first, so the product cannot
// overflow an int.
std::int64_t coveredPixels(const std::vector<Area>& areas) {
  std::int64_t total = 0;
  for (const Area& a : areas)
    total += std::int64_t{a.width} * a.height;
  return total;
}

TEST(ChangedAreasTest, ANewPictureIsWholeOnceThenUnchangedUntilMarked) {
  ChangedAreas changes;
  changes.resize(100, 50);
  std::vector<Area> areas;
  EXPECT_TRUE(changes.take(areas));
  EXPECT_TRUE(areas.empty());
  EXPECT_FALSE(changes.take(areas)) << "the whole picture was handed out already";
  EXPECT_TRUE(areas.empty()) << "nothing changed";
  changes.markAll();
  EXPECT_TRUE(changes.take(areas));
  EXPECT_FALSE(changes.take(areas));
}

TEST(ChangedAreasTest, APixelMarksItsTileCutToThePicture) {
  struct Case {
    int x, y;
    std::vector<Area> expected;
  };
  // 101 × 50: the last column and row of tiles are cut short by the picture's edge.
  const int lastX = 100 / kTileWidth * kTileWidth;
  // Integer division rounds down to a tile's start. With tiles 4 wide and 8 high, lastX would be
  // 100 and lastY 48, leaving a corner tile of 1 by 2 pixels.
  const int lastY = 49 / kTileHeight * kTileHeight;
  // The last four pixels lie just outside the picture, one on each side, and must mark nothing.
  const Case cases[] = {
      {0, 0, {{0, 0, kTileWidth, kTileHeight}}},
      {kTileWidth + 1, kTileHeight - 1, {{kTileWidth, 0, kTileWidth, kTileHeight}}},
      {100, 49, {{lastX, lastY, 101 - lastX, 50 - lastY}}},
      {-1, 0, {}},
      {101, 0, {}},
      {0, 50, {}},
      {0, -1, {}},
  };
  for (const Case& c : cases) {
    ChangedAreas changes;
    changes.resize(101, 50);
    std::vector<Area> areas;
    changes.take(areas);
    changes.markPixel(c.x, c.y);
    EXPECT_FALSE(changes.take(areas));
    EXPECT_EQ(areas, c.expected) << "pixel " << c.x << ", " << c.y;
  }
}

TEST(ChangedAreasTest, NeighbouringTilesJoinIntoFewAreasMovedDownByTheBar) {
  ChangedAreas changes;
  changes.resize(640, 480);
  std::vector<Area> areas;
  changes.take(areas);

  changes.markBox(10, 10, 100, 60);        // one block of tiles
  changes.markPixel(600, 400);             // and one tile apart from it
  changes.markBox(-50, -50, 1 << 30, -1);  // wholly above the picture: nothing
  // The 36 is added to each area's y; x and the sizes stay as they are.
  EXPECT_FALSE(changes.take(areas, 36));
  ASSERT_EQ(areas.size(), 2u);
  // The box's corners are inclusive, so the area runs to the end of the tiles holding 100 and 60.
  // With 4 by 8 tiles: left 8, right end 104, width 96; top 8, bottom end 64, height 56.
  const int left = 10 / kTileWidth * kTileWidth;
  const int top = 10 / kTileHeight * kTileHeight;
  EXPECT_EQ(areas[0], (Area{left, top + 36, (100 / kTileWidth + 1) * kTileWidth - left,
                            (60 / kTileHeight + 1) * kTileHeight - top}));
  EXPECT_EQ(areas[1], (Area{600 / kTileWidth * kTileWidth, 400 / kTileHeight * kTileHeight + 36,
                            kTileWidth, kTileHeight}));

  // A rectangle's outline marks its edges, not what they enclose.
  areas.clear();
  changes.markRectangleOutline(0, 0, 639, 479);
  EXPECT_FALSE(changes.take(areas));
  EXPECT_FALSE(covered(areas, 320, 240));
  EXPECT_TRUE(covered(areas, 0, 240));
  EXPECT_TRUE(covered(areas, 639, 240));
  EXPECT_TRUE(covered(areas, 320, 479));
  EXPECT_LE(areas.size(), 4u) << "each edge one area";
}

// Every pixel the rasteriser writes for a figure lies in the areas marked for it, for both
// box rules and for boxes inside, across and far beyond the picture; and an ellipse marks
// its outline, not its inside.
TEST(ChangedAreasTest, MarkedAreasHoldEveryPixelTheRasteriserWrites) {
  constexpr int kWidth = 163;
  constexpr int kHeight = 117;
  // A fixed seed gives the same boxes on every run, so a failing round can be repeated.
  std::mt19937 random(20260101);
  auto coordinate = [&random](int size) {
    switch (random() % 4) {
      case 0:
        return static_cast<int>(random() % 40000) - 20000;  // far out, often
      default:
        return static_cast<int>(random() % static_cast<unsigned>(size + 60)) - 30;
    }
  };
  constexpr int kRounds = 2000;
  std::int64_t ellipseMarked = 0;
  std::int64_t ellipseBoxes = 0;
  for (int round = 0; round < kRounds; ++round) {
    const raster::Box box{coordinate(kWidth), coordinate(kHeight), coordinate(kWidth),
                          coordinate(kHeight)};
    const auto rule =
        round % 2 == 0 ? raster::BoxRule::includeBoth : raster::BoxRule::excludeRightBottom;
    // Rounds 0 and 1 of every four are ellipses, 2 and 3 rectangles; as the rule alternates, both
    // figures meet both rules.
    const bool ellipse = round % 4 < 2;
    raster::IndexFramebuffer picture(kWidth, kHeight, 0);
    const int written = ellipse ? raster::frameEllipse(picture, box, rule, std::uint8_t{1})
                                : raster::frameRectangle(picture, box, rule, std::uint8_t{1});
    // The box as pixels, both corners included, as the hosts hand it over.
    const int left = std::min(box.x1, box.x2);
    const int top = std::min(box.y1, box.y2);
    // With right and bottom excluded, x from 10 to 20 becomes 10 to 19; equal corners give right =
    // left - 1, an empty box.
    const int shrink = rule == raster::BoxRule::excludeRightBottom ? 1 : 0;
    const int right = std::max(box.x1, box.x2) - shrink;
    const int bottom = std::max(box.y1, box.y2) - shrink;

    ChangedAreas changes;
    changes.resize(kWidth, kHeight);
    std::vector<Area> areas;
    changes.take(areas);
    if (ellipse)
      changes.markEllipseOutline(left, top, right, bottom);
    else
      changes.markRectangleOutline(left, top, right, bottom);
    changes.take(areas);
    raster::IndexFramebuffer marked(kWidth, kHeight, 0);
    for (const Area& a : areas)
      for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x)
          marked.at(x, y) = 1;
    const std::uint8_t* drawn = picture.data();
    const std::uint8_t* cover = marked.data();
    const std::size_t pixels = std::size_t{kWidth} * kHeight;
    std::size_t missed = 0;
    // Stops at the first pixel drawn but not marked; reaching the end means none was missed. Index
    // 500 would be reported as x 11, y 3.
    while (missed < pixels && (drawn[missed] == 0 || cover[missed] != 0))
      ++missed;
    ASSERT_EQ(missed, pixels) << (ellipse ? "ellipse " : "rectangle ") << box.x1 << ", " << box.y1
                              << ", " << box.x2 << ", " << box.y2 << " misses pixel "
                              << missed % kWidth << ", " << missed / kWidth;
    if (written == 0) continue;
    // Only ellipses wholly inside and spanning more than 60 pixels are summed: a small one's
    // outline tiles may fill its box, and clipping would cut the marked side alone.
    if (ellipse && left >= 0 && top >= 0 && right < kWidth && bottom < kHeight &&
        right - left > 60 && bottom - top > 60) {
      ellipseMarked += coveredPixels(areas);
      ellipseBoxes += std::int64_t{right - left + 1} * (bottom - top + 1);
    }
  }
  ASSERT_GT(ellipseBoxes, 0);
  // A filled ellipse takes about 0.785 of its box (pi / 4), so marking the insides too would
  // exceed the three quarters allowed here.
  EXPECT_LT(ellipseMarked, ellipseBoxes * 3 / 4) << "large ellipses mark their outline only";
}

}  // namespace
}  // namespace kolra::screen
