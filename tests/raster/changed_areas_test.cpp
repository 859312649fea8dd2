#include "host/raster/changed_areas.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/raster/raster.h"

namespace kolra::raster {
namespace {

using screen::Area;

constexpr int kTileWidth = TileGrid::kTileWidth;
constexpr int kTileHeight = TileGrid::kTileHeight;

bool covered(const std::vector<Area>& areas, int x, int y) {
  for (const Area& a : areas)
    if (x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) return true;
  return false;
}

// A corner of a rectangle on a picture side of `size`: one in `farOneIn` far out (so that the
// rectangle is far larger than the picture or misses it), else near or on the picture.
int rectangleCorner(std::mt19937& random, int size, unsigned farOneIn) {
  if (random() % farOneIn == 0) return static_cast<int>(random() % 40000) - 20000;
  return static_cast<int>(random() % static_cast<unsigned>(size + 60)) - 30;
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
  const int lastY = 49 / kTileHeight * kTileHeight;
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
  EXPECT_FALSE(changes.take(areas, 36));
  ASSERT_EQ(areas.size(), 2u);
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

// Up to three unchanged tiles between two changed ones of a row are taken into one area, as
// their pixels cost next to nothing beside their neighbours'; four or more part them.
TEST(ChangedAreasTest, AGapOfUpToThreeTilesInARowIsJoined) {
  const struct {
    int unchangedBetween;
    std::size_t areas;
  } cases[] = {{0, 1}, {1, 1}, {3, 1}, {4, 2}, {9, 2}};
  for (const auto& c : cases) {
    ChangedAreas changes;
    changes.resize(640, 480);
    std::vector<Area> areas;
    changes.take(areas);
    const int secondColumn = 2 + 1 + c.unchangedBetween;
    changes.markPixel(2 * kTileWidth, kTileHeight);
    changes.markPixel(secondColumn * kTileWidth + 1, kTileHeight + 2);
    EXPECT_FALSE(changes.take(areas));
    ASSERT_EQ(areas.size(), c.areas) << c.unchangedBetween << " unchanged tiles between";
    EXPECT_EQ(areas.front().x, 2 * kTileWidth);
    EXPECT_EQ(areas.back().x + areas.back().width, (secondColumn + 1) * kTileWidth);
  }
}

// Every pixel the rasteriser writes for a rectangle lies in the areas marked for it, for both
// box rules and for boxes inside, across and far beyond the picture.
TEST(ChangedAreasTest, MarkedAreasHoldEveryPixelOfARectangle) {
  constexpr int kWidth = 163;
  constexpr int kHeight = 117;
  std::mt19937 random(20260101);
  auto coordinate = [&random](int size) { return rectangleCorner(random, size, 4); };
  for (int round = 0; round < 1000; ++round) {
    const raster::Box box{coordinate(kWidth), coordinate(kHeight), coordinate(kWidth),
                          coordinate(kHeight)};
    const auto rule =
        round % 2 == 0 ? raster::BoxRule::includeBoth : raster::BoxRule::excludeRightBottom;
    raster::IndexFramebuffer picture(kWidth, kHeight, 0);
    raster::frameRectangle(picture, box, rule, std::uint8_t{1});
    // The box as pixels, both corners included, as the hosts hand it over.
    const int shrink = rule == raster::BoxRule::excludeRightBottom ? 1 : 0;
    ChangedAreas changes;
    changes.resize(kWidth, kHeight);
    std::vector<Area> areas;
    changes.take(areas);
    changes.markRectangleOutline(std::min(box.x1, box.x2), std::min(box.y1, box.y2),
                                 std::max(box.x1, box.x2) - shrink,
                                 std::max(box.y1, box.y2) - shrink);
    changes.take(areas);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (picture.at(x, y) != 0) {
          ASSERT_TRUE(covered(areas, x, y))
              << "rectangle " << box.x1 << ", " << box.y1 << ", " << box.x2 << ", " << box.y2
              << " misses pixel " << x << ", " << y;
        }
      }
    }
  }
}

// Between two frames several rectangles pile up, some far larger than the picture, whose
// edges cross it from end to end and whose sides run down all of it: each frame's areas hold
// every pixel drawn since the last one, and a frame after that (or after a new picture)
// holds nothing of them.
TEST(ChangedAreasTest, RectanglesOfOneFrameAreAllHeldAndThenForgotten) {
  constexpr int kWidth = 163;
  constexpr int kHeight = 117;
  std::mt19937 random(20261230);
  auto coordinate = [&random](int size) { return rectangleCorner(random, size, 3); };
  ChangedAreas changes;
  changes.resize(kWidth, kHeight);
  std::vector<Area> areas;
  changes.take(areas);
  for (int round = 0; round < 500; ++round) {
    raster::IndexFramebuffer picture(kWidth, kHeight, 0);
    const int figures = 1 + static_cast<int>(random() % 6);
    for (int figure = 0; figure < figures; ++figure) {
      const raster::Box box{coordinate(kWidth), coordinate(kHeight), coordinate(kWidth),
                            coordinate(kHeight)};
      raster::frameRectangle(picture, box, raster::BoxRule::includeBoth, std::uint8_t{1});
      changes.markRectangleOutline(std::min(box.x1, box.x2), std::min(box.y1, box.y2),
                                   std::max(box.x1, box.x2), std::max(box.y1, box.y2));
    }
    if (round % 50 == 49) {
      // A new picture of the same size: everything once, then nothing left over.
      changes.resize(kWidth, kHeight);
      areas.clear();
      EXPECT_TRUE(changes.take(areas));
    } else {
      areas.clear();
      ASSERT_FALSE(changes.take(areas));
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          if (picture.at(x, y) != 0) {
            ASSERT_TRUE(covered(areas, x, y))
                << "round " << round << " misses pixel " << x << ", " << y;
          }
        }
      }
      // One rectangle alone is marked without excess: each area holds one of its pixels, so
      // nothing of an earlier frame comes back.
      if (figures == 1) {
        for (const Area& area : areas) {
          bool holds = false;
          for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
              holds = holds || picture.at(x, y) != 0;
          ASSERT_TRUE(holds) << "round " << round << ": area " << area.x << ", " << area.y
                             << " holds nothing of the rectangle";
        }
      }
    }
    areas.clear();
    ASSERT_FALSE(changes.take(areas));
    ASSERT_TRUE(areas.empty()) << "round " << round << " leaves " << areas.size() << " areas";
  }
}

// An ellipse drawn with the tile map marks exactly the tiles that hold a pixel it wrote, and
// writes the same pixels as without it: for both box rules and pixel types, on a picture
// whose last tiles are cut short, for boxes inside, across its edges, far beyond it and of
// every size up to the whole range of int; and the areas taken from the map hold every
// written pixel.
template <class Pixel>
void checkEllipseMarks(std::uint32_t seed) {
  constexpr int kWidth = 163;
  constexpr int kHeight = 117;
  std::mt19937 random(seed);
  auto coordinate = [&random](int size) {
    switch (random() % 8) {
      case 0:
        return static_cast<int>(random() % 40000) - 20000;  // far out
      case 1:
        return static_cast<int>(random());  // anywhere in int: huge boxes
      case 2:                               // just inside or outside an edge of the picture
        return static_cast<int>(random() % 5) - 2 + (random() % 2 == 0 ? 0 : size);
      default:
        return static_cast<int>(random() % static_cast<unsigned>(size + 60)) - 30;
    }
  };
  int drawnFigures = 0;
  for (int round = 0; round < 4000; ++round) {
    const raster::Box box{coordinate(kWidth), coordinate(kHeight), coordinate(kWidth),
                          coordinate(kHeight)};
    const auto rule =
        round % 2 == 0 ? raster::BoxRule::includeBoth : raster::BoxRule::excludeRightBottom;
    raster::Framebuffer<Pixel> plain(kWidth, kHeight, 0);
    raster::Framebuffer<Pixel> picture(kWidth, kHeight, 0);
    ChangedAreas changes;
    changes.resize(kWidth, kHeight);
    std::vector<Area> areas;
    changes.take(areas);
    const int expected = raster::frameEllipse(plain, box, rule, Pixel{1});
    const int written = raster::frameEllipse(picture, box, rule, Pixel{1}, changes.tileMarks());
    const auto where = [&] {
      return ::testing::Message() << "ellipse " << box.x1 << ", " << box.y1 << ", " << box.x2
                                  << ", " << box.y2 << (round % 2 == 0 ? " both" : " exclude");
    };
    ASSERT_EQ(written, expected) << where();
    ASSERT_TRUE(picture == plain) << where();
    drawnFigures += written != 0 ? 1 : 0;
    const TileMarks marks = changes.tileMarks();
    const auto columns = static_cast<int>(marks.columns);
    const int rows = (kHeight + kTileHeight - 1) / kTileHeight;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        bool holds = false;
        for (int y = row * kTileHeight; y < std::min((row + 1) * kTileHeight, kHeight); ++y)
          for (int x = column * kTileWidth; x < std::min((column + 1) * kTileWidth, kWidth); ++x)
            holds = holds || picture.at(x, y) != 0;
        ASSERT_EQ(marks.tiles[row * columns + column] != 0, holds)
            << where() << ": tile " << column << ", " << row;
      }
    }
    changes.take(areas);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (picture.at(x, y) != 0) {
          ASSERT_TRUE(covered(areas, x, y)) << where() << " misses pixel " << x << ", " << y;
        }
      }
    }
  }
  EXPECT_GT(drawnFigures, 1000) << "most figures show something";
}

TEST(ChangedAreasTest, AnEllipseMarksExactlyTheTilesItWrites) {
  checkEllipseMarks<std::uint8_t>(20260101);
  checkEllipseMarks<std::uint32_t>(20261230);
}

}  // namespace
}  // namespace kolra::raster
