#pragma once

// Clipped one-pixel outlines in device pixels. Every function returns the number of pixels
// it wrote, which the hosts charge to the emulated machine.
// (Placeholder signatures; the rasteriser fills them in.)

#include "host/raster/framebuffer.h"

namespace kolra::raster {

// Which pixels a box given by two opposite corners covers.
enum class BoxRule {
  // The windowing platform: from the smaller to the larger corner, the right and bottom
  // edges excluded; a box of zero width or height draws nothing.
  excludeRightBottom,
  // The DOS graphics library: both corners included; a zero width or height gives a line
  // (a single pixel when the corners coincide) for rectangles and nothing for ellipses.
  includeBoth,
};

struct Box {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

template <class Pixel>
int setPixel(Framebuffer<Pixel>& target, int x, int y, Pixel colour);
template <class Pixel>
int frameRectangle(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour);
template <class Pixel>
int frameEllipse(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour);

}  // namespace kolra::raster
