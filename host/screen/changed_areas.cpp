#include "host/screen/changed_areas.h"

// The tiles are one byte each, a row of them per kTileHeight rows of pixels. Marking clips a
// figure to the picture first, so a figure far off the picture costs a comparison or two.
// markEllipseOutline walks the ellipse's rows a band of tiles at a time: in each band the
// outline lies between the ellipse's widest and narrowest inside span there, taken one row
// beyond the band on either side (an outline pixel is an inside pixel with an outside
// neighbour), so it marks the tiles that the two sides of the curve cross and not the inside.
// take() joins the marked tiles of a row into runs and a run into the area above it when both
// cover the same columns, so a large change is a few rectangles and not hundreds of tiles.

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kolra::screen {

namespace {

// Pixels of slack on each side of an ellipse's outline band: enough for any rounding of
// the curve, and small against a tile.
constexpr double kEllipseMargin = 1.0;

// Unchanged tiles between two changed ones of a row that an area covers all the same.
constexpr int kJoinedGap = 3;

}  // namespace

void ChangedAreas::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = (width_ + kTileWidth - 1) >> kColumnShift;
  rows_ = (height_ + kTileHeight - 1) >> kRowShift;
  tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 8, 0);
  joinable_.assign(static_cast<std::size_t>(columns_), Joinable{});
  whole_ = true;
}

void ChangedAreas::markTiles(int left, int top, int right, int bottom) {
  const int first = left >> kColumnShift;
  const auto count = static_cast<std::size_t>((right >> kColumnShift) - first + 1);
  for (int row = top >> kRowShift; row <= bottom >> kRowShift; ++row) {
    std::memset(tiles_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                    static_cast<std::size_t>(first),
                1, count);
  }
}

void ChangedAreas::markBox(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  if (left > right || top > bottom) return;
  markTiles(left, top, right, bottom);
}

void ChangedAreas::markEllipseOutline(int left, int top, int right, int bottom) {
  if (left > right || top > bottom) return;
  const int firstRow = std::max(top, 0);
  const int lastRow = std::min(bottom, height_ - 1);
  const int firstColumn = std::max(left, 0);
  const int lastColumn = std::min(right, width_ - 1);
  if (firstRow > lastRow || firstColumn > lastColumn) return;

  // Pixel (x, y) is inside when its centre lies in the ellipse of semi-axes a and b about
  // (cx, cy), in row y when |x + 0.5 - cx| <= halfSpan(|y + 0.5 - cy|). The middle row and
  // column of the box count as inside too, so that a flat or thin ellipse reaches its box.
  const double a = (static_cast<double>(right) - left + 1) / 2;
  const double b = (static_cast<double>(bottom) - top + 1) / 2;
  const double cx = left + a;
  const double cy = top + b;
  auto halfSpanOfOffset = [a, b](double dy) {
    if (dy <= 0.5) return a;
    const double t = dy / b;
    return std::max(t >= 1 ? 0.0 : a * std::sqrt(1 - t * t), 1.0);
  };
  // Rows outside the box are outside the ellipse. Each band asks for the row beyond its far
  // edge, which the next band asks for as its near edge: one root a band.
  int cachedRow = top - 1;
  double cachedSpan = -1;
  auto halfSpan = [&](int y) {
    if (y < top || y > bottom) return -1.0;
    if (y != cachedRow) {
      cachedRow = y;
      cachedSpan = halfSpanOfOffset(std::abs(y + 0.5 - cy));
    }
    return cachedSpan;
  };
  // Marks the tiles of one band from column `from` to `to` (fractions of a pixel, the rest
  // of the outline's columns lie between) where that reaches the picture. Held to the
  // picture's columns first, where they are not negative, truncation rounds down and a step
  // up rounds up, without a call into the maths library.
  const double firstX = firstColumn;
  const double lastX = lastColumn;
  auto markBand = [&](int row, double from, double to) {
    if (to < firstX || from > lastX) return;
    const int first = static_cast<int>(std::max(from, firstX));
    const double held = std::min(to, lastX);
    const int last = static_cast<int>(held) + (static_cast<int>(held) < held ? 1 : 0);
    markTileRow(row, first >> kColumnShift, last >> kColumnShift);
  };
  for (int bandTop = firstRow; bandTop <= lastRow;) {
    const int bandBottom = std::min(lastRow, (bandTop | (kTileHeight - 1)));
    // The inside spans of the band's rows lie between its widest, at the row nearest the
    // centre, and its narrowest, at the row beyond the far edge (an empty row there makes
    // the band hold the curve's flat end, out to the middle).
    double widest = 0;
    double narrowest = 0;
    if (bandBottom + 0.5 < cy) {
      narrowest = halfSpan(bandTop - 1);
      widest = halfSpan(bandBottom);
    } else if (bandTop + 0.5 > cy) {
      widest = halfSpan(bandTop);
      narrowest = halfSpan(bandBottom + 1);
    } else {
      widest = a;
      narrowest = std::min(halfSpan(bandTop - 1), halfSpan(bandBottom + 1));
    }
    narrowest = std::max(narrowest, 0.0);
    const double base = cx - 0.5;
    const double leftFrom = base - widest - kEllipseMargin;
    const double leftTo = base - narrowest + 1 + kEllipseMargin;
    const double rightFrom = base + narrowest - 1 - kEllipseMargin;
    const double rightTo = base + widest + kEllipseMargin;
    const int row = bandTop >> kRowShift;
    if (leftTo >= rightFrom) {
      markBand(row, leftFrom, rightTo);
    } else {
      markBand(row, leftFrom, leftTo);
      markBand(row, rightFrom, rightTo);
    }
    bandTop = bandBottom + 1;
  }
}

bool ChangedAreas::take(std::vector<Area>& out, int top) {
  if (whole_) {
    whole_ = false;
    std::fill(tiles_.begin(), tiles_.end(), 0);
    return true;
  }
  // joinable_ holds, by first column, the last area that began there and the tile row it
  // reached; an area of the row below with the same columns extends it.
  for (int row = 0; row < rows_; ++row) {
    std::uint8_t* tiles =
        tiles_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    const int y = (row << kRowShift) + top;
    const int height = std::min(kTileHeight, height_ - (row << kRowShift));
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
      const int x = first << kColumnShift;
      const int width = std::min((column + 1) << kColumnShift, width_) - x;
      Joinable& above = joinable_[static_cast<std::size_t>(first)];
      if (above.row == row - 1 && above.area < out.size() && out[above.area].width == width) {
        out[above.area].height += height;
      } else {
        above.area = out.size();
        out.push_back(Area{x, y, width, height});
      }
      above.row = row;
    }
  }
  // Rows are counted afresh next time.
  std::fill(joinable_.begin(), joinable_.end(), Joinable{});
  return false;
}

}  // namespace kolra::screen
