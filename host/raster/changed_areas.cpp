#include "host/raster/changed_areas.h"

// The tiles are one byte each, a row of them per kTileHeight rows of pixels; the sides of
// rectangles are kept apart, as the rows they reach in each column of tiles, and rows changed
// from end to end as a flag each, until take(). Marking clips a figure to the picture first,
// so a figure far off the picture costs a comparison or two.
// take() joins the marked tiles of a row into runs and a run into the area above it when both
// cover the same columns, so a large change is a few rectangles and not hundreds of tiles.

#include <algorithm>
#include <cstring>

namespace kolra::raster {

namespace {

// Unchanged tiles between two changed ones of a row that an area covers all the same.
constexpr int kJoinedGap = 3;

}  // namespace

void ChangedAreas::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = TileGrid::columnsFor(width_);
  rows_ = TileGrid::rowsFor(height_);
  tiles_.assign(
      static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + TileGrid::kSlack, 0);
  sides_.assign(static_cast<std::size_t>(columns_), Side{});
  sidesMarked_ = false;
  fullRows_.assign(static_cast<std::size_t>(rows_), 0);
  joinable_.assign(static_cast<std::size_t>(columns_), Joinable{});
  whole_ = true;
}

void ChangedAreas::markTiles(int left, int top, int right, int bottom) {
  const int first = left >> TileGrid::kColumnShift;
  const auto count = static_cast<std::size_t>((right >> TileGrid::kColumnShift) - first + 1);
  for (int row = top >> TileGrid::kRowShift; row <= bottom >> TileGrid::kRowShift; ++row)
    std::memset(
        tiles_.data() + TileGrid::at(static_cast<std::size_t>(first), static_cast<std::size_t>(row),
                                     static_cast<std::size_t>(columns_)),
        1, count);
}

void ChangedAreas::markBox(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  if (left > right || top > bottom) return;
  markTiles(left, top, right, bottom);
}

void ChangedAreas::foldSides() {
  const auto columns = static_cast<std::size_t>(columns_);
  for (std::size_t column = 0; column < columns; ++column) {
    Side& side = sides_[column];
    for (int row = side.first; row <= side.last; ++row)
      tiles_[TileGrid::at(column, static_cast<std::size_t>(row), columns)] = 1;
    side = Side{};
  }
  sidesMarked_ = false;
}

bool ChangedAreas::take(std::vector<screen::Area>& out, int top) {
  if (out.capacity() < kAreasKept) out.reserve(kAreasKept);
  if (whole_) {
    whole_ = false;
    std::fill(tiles_.begin(), tiles_.end(), 0);
    if (sidesMarked_) std::fill(sides_.begin(), sides_.end(), Side{});
    sidesMarked_ = false;
    std::fill(fullRows_.begin(), fullRows_.end(), 0);
    return true;
  }
  if (sidesMarked_) foldSides();
  // joinable_ holds, by first column, the last area that began there and the tile row it
  // reached; an area of the row below with the same columns extends it.
  for (int row = 0; row < rows_; ++row) {
    std::uint8_t* tiles =
        tiles_.data() + TileGrid::at(std::size_t{0}, static_cast<std::size_t>(row),
                                     static_cast<std::size_t>(columns_));
    const int y = (row << TileGrid::kRowShift) + top;
    const int height = std::min(TileGrid::kTileHeight, height_ - (row << TileGrid::kRowShift));
    if (fullRows_[static_cast<std::size_t>(row)] != 0) {
      fullRows_[static_cast<std::size_t>(row)] = 0;
      std::memset(tiles, 1, static_cast<std::size_t>(columns_));
    }
    for (int column = 0; column < columns_; ++column) {
      // Unchanged tiles are passed over eight at a time.
      std::uint64_t eight = 0;
      while (column + 8 <= columns_ && (std::memcpy(&eight, tiles + column, 8), eight == 0))
        column += 8;
      if (column >= columns_) break;
      if (tiles[column] == 0) continue;
      // A run takes in gaps narrower than a cache line: their pixels come with their
      // neighbours' at next to no cost, and the run is one area instead of several.
      const int first = column;
      for (int next = column + 1; next < columns_ && next - column <= kJoinedGap + 1; ++next)
        if (tiles[next] != 0) column = next;
      std::fill(tiles + first, tiles + column + 1, std::uint8_t{0});
      const int x = first << TileGrid::kColumnShift;
      const int width = std::min((column + 1) << TileGrid::kColumnShift, width_) - x;
      Joinable& above = joinable_[static_cast<std::size_t>(first)];
      if (above.row == row - 1 && above.area < out.size() && out[above.area].width == width) {
        out[above.area].height += height;
      } else {
        above.area = out.size();
        out.push_back(screen::Area{x, y, width, height});
      }
      above.row = row;
    }
  }
  // Rows are counted afresh next time.
  std::fill(joinable_.begin(), joinable_.end(), Joinable{});
  return false;
}

}  // namespace kolra::raster
