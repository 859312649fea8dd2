#pragma once

// A pixel written without a call: what a host keeps at hand so that a pixel on its picture is
// a bounds test, a store and its tile's mark, inline in the caller. A host sets it for its
// picture as it is and clears it (0 × 0, which nothing lies on) whenever a pixel must take
// its long way instead: the caller then goes out of line.

#include <cstdint>
#include <vector>

#include "host/raster/tile_grid.h"

namespace kolra::raster {

template <class Pixel>
struct InlinePixels {
  // Pixels written here since the host last took the count: each a call and a pixel of its
  // work. First, so that a host keeps it beside the rest of its work.
  std::uint64_t written = 0;
  // The picture's size, or 0 × 0 while pixels go the long way.
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  Pixel* pixels = nullptr;  // row after row, `width` a row
  TileMarks marks;          // of the picture's changed areas

  // Pixel (x, y) of the picture, when it lies on it; a negative coordinate, taken as a
  // large unsigned one, lies beyond the picture as much as one past its edge. The value is
  // read only for a pixel on the picture, so that one off it costs no load.
  template <class Value>
  bool write(std::uint64_t x, std::uint64_t y, const Value& value) {
    // Two tests rather than one &&: so written, the caller's origins stay folded into its
    // sums instead of each taking a load of its own.
    if (x < width) [[likely]] {
      if (y < height) [[likely]] {
        pixels[y * width + x] = static_cast<Pixel>(value);
        marks.mark(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
        ++written;
        return true;
      }
    }
    return false;
  }
  void clear() {
    width = 0;
    height = 0;
  }
};

// The same through a table of the picture's rows, each with its row of tiles: the store and
// the mark are each a load of the row and a write, with no multiplication and no tile
// arithmetic but the column's shift. For a host whose pixels take this way far more often
// than its picture changes: the table is built again only when the picture or its tiles move.
template <class Pixel>
struct RowPixels {
  struct Row {
    Pixel* pixels;
    std::uint8_t* tiles;
  };

  std::uint64_t written = 0;
  std::int64_t originX = 0;
  std::int64_t originY = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::vector<Row> rows;  // `height` of them while in use

  // Pixel (x, y) of the picture, given in coordinates `originX` to the left of the picture's
  // and `originY` above them, when it lies on it.
  template <class Value>
  bool write(std::int64_t x, std::int64_t y, const Value& value) {
    // The row's sum only after the column is known to lie on the picture, so that a pixel
    // takes no more than it must.
    const auto column = static_cast<std::uint64_t>(x + originX);
    if (column < width) [[likely]] {
      const auto row = static_cast<std::uint64_t>(y + originY);
      if (row < height) [[likely]] {
        const Row& at = rows[row];
        at.pixels[column] = static_cast<Pixel>(value);
        at.tiles[column >> TileGrid::kColumnShift] = 1;
        ++written;
        return true;
      }
    }
    return false;
  }

  // The picture of `width` × `height` pixels from `pixels` on, row after row, and its tiles.
  void set(Pixel* pixels, std::uint64_t pictureWidth, std::uint64_t pictureHeight,
           TileMarks marks) {
    if (pixels != first_ || pictureWidth != builtWidth_ || pictureHeight != rows.size() ||
        marks.tiles != marks_.tiles || marks.columns != marks_.columns) {
      rows.resize(pictureHeight);
      for (std::uint64_t y = 0; y < pictureHeight; ++y)
        rows[y] = Row{pixels + y * pictureWidth, marks.row(static_cast<std::int64_t>(y))};
      first_ = pixels;
      builtWidth_ = pictureWidth;
      marks_ = marks;
    }
    width = pictureWidth;
    height = pictureHeight;
  }
  void clear() {
    width = 0;
    height = 0;
  }

 private:
  // What the rows were built for.
  Pixel* first_ = nullptr;
  std::uint64_t builtWidth_ = 0;
  TileMarks marks_;
};

}  // namespace kolra::raster
