#pragma once

// The tiles a picture is cut into for the record of what changed: kTileWidth × kTileHeight
// pixels each, one byte a tile, row after row of `columns` tiles. The rasteriser's walk, the
// changed areas and every inline pixel path mark the same map, so its geometry and the way a
// pixel finds its tile live here alone.

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

namespace kolra::raster {

struct TileGrid {
  // Narrow tiles follow the steep sides of a curve closely; a row of them is what a copy
  // reads in one go.
  static constexpr int kColumnShift = 2;
  static constexpr int kRowShift = 3;
  static constexpr int kTileWidth = 1 << kColumnShift;
  static constexpr int kTileHeight = 1 << kRowShift;
  // Bytes past the last tile, so that a run of up to eight tiles is one word ORed in place.
  static constexpr int kSlack = 8;

  // Tiles across and down a picture of that many pixels.
  static constexpr int columnsFor(int width) { return (width + kTileWidth - 1) >> kColumnShift; }
  static constexpr int rowsFor(int height) { return (height + kTileHeight - 1) >> kRowShift; }

  // The byte of tile (column, row) in a map `columns` tiles wide.
  template <std::integral T>
  static constexpr T at(T column, T row, T columns) {
    return row * columns + column;
  }
  // The byte of the tile that holds pixel (x, y), 0 <= x, 0 <= y.
  template <std::integral T>
  static constexpr T index(T x, T y, T columns) {
    return at(x >> kColumnShift, y >> kRowShift, columns);
  }

  // Marks `count` tiles from `first` on, 1 <= count <= 8, as one word ORed in place (the
  // map's slack covers the last tiles), cheaper than a call for the few tiles most runs are;
  // the bytes of the word beyond the run keep their value.
  template <std::integral T>
  static void markFewTiles(std::uint8_t* first, T count) {
    // The first `count` bytes of the word in memory.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    const auto unmarked = static_cast<int>(8 * (8 - count));
    const std::uint64_t mask =
        std::endian::native == std::endian::little ? kOnes >> unmarked : kOnes << unmarked;
    std::uint64_t word = 0;
    std::memcpy(&word, first, sizeof word);
    word |= mask;
    std::memcpy(first, &word, sizeof word);
  }
  // Marks `count` tiles from `first` on, count >= 1.
  static void markRun(std::uint8_t* first, std::int64_t count) {
    if (count > 8) {
      std::memset(first, 1, static_cast<std::size_t>(count));
      return;
    }
    markFewTiles(first, count);
  }
};

// A tile map to mark, as a drawing call or an inline pixel path holds it: the first tile and
// the tiles in a row. A figure drawn with it sets the byte of every tile that holds a pixel
// the call wrote to 1, and of no other.
struct TileMarks {
  std::uint8_t* tiles = nullptr;
  std::int64_t columns = 0;

  // The tile of a pixel known to lie on the picture.
  void mark(std::int64_t x, std::int64_t y) const { tiles[TileGrid::index(x, y, columns)] = 1; }
  // The first tile of the row of tiles that holds pixel row y.
  std::uint8_t* row(std::int64_t y) const {
    return tiles + TileGrid::at(std::int64_t{0}, y >> TileGrid::kRowShift, columns);
  }
  // The first tile of the column of tiles that holds pixel column x.
  std::uint8_t* column(std::int64_t x) const {
    return tiles + TileGrid::at(x >> TileGrid::kColumnShift, std::int64_t{0}, columns);
  }
};

}  // namespace kolra::raster
