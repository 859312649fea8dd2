#include "host/screen/changed_areas.h"

// The tiles are one byte each, a row of them per kTileSize rows of pixels. Marking clips a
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

}  // namespace

void ChangedAreas::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = (width_ + kTileSize - 1) >> kTileShift;
  rows_ = (height_ + kTileSize - 1) >> kTileShift;
  tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
  previousRow_.assign(static_cast<std::size_t>(columns_), -1);
  currentRow_.assign(static_cast<std::size_t>(columns_), -1);
  whole_ = true;
}

void ChangedAreas::markTiles(int left, int top, int right, int bottom) {
  const int first = left >> kTileShift;
  const auto count = static_cast<std::size_t>((right >> kTileShift) - first + 1);
  for (int row = top >> kTileShift; row <= bottom >> kTileShift; ++row) {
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

void ChangedAreas::markRectangleOutline(int left, int top, int right, int bottom) {
  if (left > right || top > bottom) return;
  if (right - left < 2 || bottom - top < 2) {
    markBox(left, top, right, bottom);
    return;
  }
  markBox(left, top, right, top);
  markBox(left, bottom, right, bottom);
  markBox(left, top + 1, left, bottom - 1);
  markBox(right, top + 1, right, bottom - 1);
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
  auto offset = [cy](int y) { return std::abs(y + 0.5 - cy); };
  auto halfSpan = [a, b](double dy) {
    if (dy <= 0.5) return a;
    const double t = dy / b;
    return std::max(t >= 1 ? 0.0 : a * std::sqrt(1 - t * t), 1.0);
  };
  auto column = [firstColumn, lastColumn](double x) {
    return static_cast<int>(
        std::clamp(x, static_cast<double>(firstColumn), static_cast<double>(lastColumn)));
  };

  for (int bandTop = firstRow; bandTop <= lastRow;) {
    const int bandBottom = std::min(lastRow, (bandTop | (kTileSize - 1)));
    const bool straddles = bandTop + 0.5 <= cy && bandBottom + 0.5 >= cy;
    const double widest = halfSpan(straddles ? 0.0 : std::min(offset(bandTop), offset(bandBottom)));
    // A neighbour row outside the box is outside the ellipse: the band then holds the
    // curve's flat end, the whole span.
    const double narrowest = (bandTop - 1 < top || bandBottom + 1 > bottom)
                                 ? 0.0
                                 : halfSpan(std::max(offset(bandTop - 1), offset(bandBottom + 1)));
    const double base = cx - 0.5;
    const int leftFrom = column(std::floor(base - widest - kEllipseMargin));
    const int leftTo = column(std::ceil(base - narrowest + 1 + kEllipseMargin));
    const int rightFrom = column(std::floor(base + narrowest - 1 - kEllipseMargin));
    const int rightTo = column(std::ceil(base + widest + kEllipseMargin));
    if (leftTo >= rightFrom) {
      markTiles(leftFrom, bandTop, rightTo, bandBottom);
    } else {
      markTiles(leftFrom, bandTop, leftTo, bandBottom);
      markTiles(rightFrom, bandTop, rightTo, bandBottom);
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
  // previousRow_ holds, by first column, the areas that the tile row above ended with.
  std::fill(previousRow_.begin(), previousRow_.end(), -1);
  for (int row = 0; row < rows_; ++row) {
    std::uint8_t* tiles =
        tiles_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    const int y = (row << kTileShift) + top;
    const int height = std::min(kTileSize, height_ - (row << kTileShift));
    std::fill(currentRow_.begin(), currentRow_.end(), -1);
    for (int column = 0; column < columns_; ++column) {
      if (tiles[column] == 0) continue;
      const int first = column;
      while (column + 1 < columns_ && tiles[column + 1] != 0)
        ++column;
      std::fill(tiles + first, tiles + column + 1, std::uint8_t{0});
      const int x = first << kTileShift;
      const int width = std::min((column + 1) << kTileShift, width_) - x;
      const int above = previousRow_[static_cast<std::size_t>(first)];
      if (above >= 0 && out[static_cast<std::size_t>(above)].width == width) {
        out[static_cast<std::size_t>(above)].height += height;
        currentRow_[static_cast<std::size_t>(first)] = above;
      } else {
        currentRow_[static_cast<std::size_t>(first)] = static_cast<int>(out.size());
        out.push_back(Area{x, y, width, height});
      }
    }
    std::swap(previousRow_, currentRow_);
  }
  return false;
}

}  // namespace kolra::screen
