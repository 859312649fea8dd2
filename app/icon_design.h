#pragma once

// kolra's icon as a design rather than a bitmap: a black octagon crossed by a diagonal
// lattice whose lines change colour in rings about the centre (yellow, cyan, magenta, blue,
// green), the picture the executable's 32 pixel icon shows. Sizes above 32 pixels are drawn
// from it at their own size, and the scalable icon is written from the same numbers, so
// neither is a scaled-up copy of the bitmap.

#include <cstdint>
#include <string>
#include <vector>

namespace kolra::app {

// The icon at size × size pixels, row after row, each 0xAARRGGBB (alpha not premultiplied),
// its edges smoothed by sampling each pixel samples × samples times. At 32 pixels and one
// sample a pixel it is the executable's icon exactly.
std::vector<std::uint32_t> drawDesignedIcon(int size, int samples = 8);

// The same design as an SVG document.
std::string designedIconSvg();

}  // namespace kolra::app
