#pragma once

// A pixel written without a call: what a host keeps at hand so that a pixel on its picture is
// a bounds test, a store and its tile's mark, inline in the caller. A host sets it for its
// picture as it is and clears it (0 × 0, which nothing lies on) whenever a pixel must take
// its long way instead: the caller then goes out of line.

#include <cstdint>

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
    if (x < width && y < height) [[likely]] {
      pixels[y * width + x] = static_cast<Pixel>(value);
      marks.mark(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
      ++written;
      return true;
    }
    return false;
  }
  void clear() {
    width = 0;
    height = 0;
  }
};

}  // namespace kolra::raster
