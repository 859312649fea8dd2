#pragma once

// Clipped one-pixel outlines in device pixels. Every function writes only pixels inside the
// framebuffer and returns the number of pixels it wrote, which the hosts charge to the
// emulated machine; no pixel is written twice in one call. Coordinates may lie anywhere in
// the range of int: the work done grows with the visible part of a figure, not its size.

#include <cstdint>

#include "host/raster/framebuffer.h"
#include "host/raster/tile_grid.h"

namespace kolra::raster {

// Which pixels a box given by two opposite corners covers.
enum class BoxRule {
  // The windowing platform: from the smaller to the larger corner, the right and bottom
  // edges excluded (columns min..max-1, rows min..max-1); a box of zero width or height
  // draws nothing.
  excludeRightBottom,
  // The DOS graphics library: both corners included (columns min..max, rows min..max); a
  // zero width or height gives a line (a single pixel when the corners coincide) for
  // rectangles and nothing for ellipses.
  includeBoth,
};

// Two opposite corners, in either order.
struct Box {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// One pixel, if it lies on the framebuffer: returns 1 when written, else 0. Inline, since a
// Pixel step is little more than eight of these.
template <class Pixel>
inline int setPixel(Framebuffer<Pixel>& target, int x, int y, Pixel colour) {
  if (!target.contains(x, y)) return 0;
  target.at(x, y) = colour;
  return 1;
}

// The one-pixel outline of the pixels the box covers: its first and last row and column. A
// box one pixel wide or high is a single line.
template <class Pixel>
int frameRectangle(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour);

// The outline of the ellipse inscribed in the pixels the box covers. A covered pixel is
// inside when its centre lies in that ellipse; the outline is every inside pixel with a
// left, right, upper or lower neighbour that is not inside. It is closed (8-connected) and
// symmetric about both axes of the box for every width and height, odd or even.
template <class Pixel>
int frameEllipse(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour);

// The same ellipse, with the tiles it changed marked in `marks` (a map of the framebuffer's
// tiles, enough rows and columns for all of it, with TileGrid::kSlack bytes to spare after
// the last tile: runs of tiles are marked a word at a time). The record of what changed comes
// from the walk itself, a band of kTileHeight rows at a time, at a small part of its cost.
template <class Pixel>
int frameEllipse(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour, TileMarks marks);

extern template int frameRectangle(Framebuffer<std::uint32_t>&, Box, BoxRule, std::uint32_t);
extern template int frameRectangle(Framebuffer<std::uint8_t>&, Box, BoxRule, std::uint8_t);
extern template int frameEllipse(Framebuffer<std::uint32_t>&, Box, BoxRule, std::uint32_t);
extern template int frameEllipse(Framebuffer<std::uint8_t>&, Box, BoxRule, std::uint8_t);
extern template int frameEllipse(Framebuffer<std::uint32_t>&, Box, BoxRule, std::uint32_t,
                                 TileMarks);
extern template int frameEllipse(Framebuffer<std::uint8_t>&, Box, BoxRule, std::uint8_t, TileMarks);

}  // namespace kolra::raster
