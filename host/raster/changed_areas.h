#pragma once

// Where a host's picture changed since it last handed out a frame. Drawing calls mark the
// tiles of the picture (tile_grid.h) that their figure touches: a pixel or a
// rectangle's four edges from the figure itself, an ellipse by the rasteriser's walk as it
// writes (tileMarks()), so that recording costs a few instructions a call and an ellipse marks
// only the tiles its outline reaches. take() turns the marked tiles into a few rectangles for
// the next Frame.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "host/raster/tile_grid.h"
#include "host/screen/screen.h"

namespace kolra::raster {

class ChangedAreas {
 public:
  static constexpr std::size_t kAreasKept = screen::kFrameAreasKept;

  // A picture of a new size: all of it counts as changed.
  void resize(int width, int height);
  void markAll() { whole_ = true; }

  // Device pixels, clipped to the picture; boxes include both corners, left <= right and
  // top <= bottom (an empty box marks nothing).
  void markPixel(int x, int y) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
      tiles_[TileGrid::index(static_cast<std::size_t>(x), static_cast<std::size_t>(y),
                             static_cast<std::size_t>(columns_))] = 1;
    }
  }
  // A pixel already known to lie on the picture (0 <= x < width, 0 <= y < height), for a
  // host that has just written it there: the tile alone.
  void markPixelOnPicture(std::uint64_t x, std::uint64_t y) {
    assert(x < static_cast<std::uint64_t>(width_) && y < static_cast<std::uint64_t>(height_));
    tiles_[TileGrid::index(x, y, static_cast<std::uint64_t>(columns_))] = 1;
  }
  // The tile map that markPixelOnPicture writes, for a host that marks its pixels inline
  // and for a drawing call that marks as it writes (an ellipse, whose outline only its walk
  // knows), with TileGrid::kSlack bytes after the last tile. It moves only when the picture
  // is resized.
  TileMarks tileMarks() { return TileMarks{tiles_.data(), columns_}; }
  void markBox(int left, int top, int right, int bottom);
  // The one-pixel outline of the box: its first and last rows and columns. Inline, since it
  // is a run of tiles for each of the two rows and a tile a row of tiles for each side.
  void markRectangleOutline(int left, int top, int right, int bottom) {
    const int x1 = std::max(left, 0);
    const int x2 = std::min(right, width_ - 1);
    const int y1 = std::max(top, 0);
    const int y2 = std::min(bottom, height_ - 1);
    if (x1 > x2 || y1 > y2) return;
    const int firstColumn = x1 >> TileGrid::kColumnShift;
    const int lastColumn = x2 >> TileGrid::kColumnShift;
    // The first and last rows, where they lie on the picture.
    if (top == y1) markTileRow(y1 >> TileGrid::kRowShift, firstColumn, lastColumn);
    if (bottom == y2) markTileRow(y2 >> TileGrid::kRowShift, firstColumn, lastColumn);
    // The sides, where they lie on the picture: one tile in each row of tiles they cross.
    // Each column of tiles keeps the rows its sides reach, first to last, for take() to mark:
    // a side costs two stores instead of one a row of tiles. Two sides of a column between
    // two frames cover the rows between them too, which costs a little copying at most.
    const bool leftShows = left == x1;
    const bool rightShows = right == x2;
    if (!leftShows && !rightShows) return;
    const int firstRow = y1 >> TileGrid::kRowShift;
    const int lastRow = y2 >> TileGrid::kRowShift;
    if (leftShows) sides_[static_cast<std::size_t>(firstColumn)].add(firstRow, lastRow);
    if (rightShows) sides_[static_cast<std::size_t>(lastColumn)].add(firstRow, lastRow);
    sidesMarked_ = true;
  }
  bool whole() const { return whole_; }

  // Ends the round: whether everything changed, else the changed tiles as rectangles
  // (moved down by `top`), appended to `out`; then nothing counts as changed.
  bool take(std::vector<screen::Area>& out, int top = 0);

 private:
  void markTiles(int left, int top, int right, int bottom);  // clipped device pixels
  void foldSides();  // the rows of sides_ marked in tiles_, and sides_ cleared
  // Tiles first … last of a row of tiles.
  void markTileRow(int row, int first, int last) {
    std::uint8_t* tiles = tiles_.data() +
                          static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                          static_cast<std::size_t>(first);
    const int count = last - first + 1;
    if (count == columns_) {
      // An edge across the whole picture, as those of figures larger than it are: take()
      // marks the row from one flag.
      fullRows_[static_cast<std::size_t>(row)] = 1;
      return;
    }
    if (count > 8) {
      std::memset(tiles, 1, static_cast<std::size_t>(count));
      return;
    }
    if (count <= 0) return;
    TileGrid::markFewTiles(tiles, count);
  }

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  bool whole_ = true;
  std::vector<std::uint8_t> tiles_;  // 1 where changed, row after row of tiles
  // The rows of tiles that rectangles' sides reach in one column of tiles.
  struct Side {
    int first = std::numeric_limits<int>::max();
    int last = -1;
    void add(int from, int to) {
      first = std::min(first, from);
      last = std::max(last, to);
    }
  };
  std::vector<Side> sides_;             // by column of tiles
  bool sidesMarked_ = false;            // sides_ holds a side
  std::vector<std::uint8_t> fullRows_;  // 1 for a row of tiles changed from end to end
  struct Joinable {
    std::size_t area = 0;
    int row = -2;
  };
  std::vector<Joinable> joinable_;  // take(): by first column, the area that may grow down
};

}  // namespace kolra::raster
