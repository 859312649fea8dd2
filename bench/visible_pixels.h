#pragma once

// Visible pixels of a drawing call counted by a rule of their own, not by the rasteriser's
// walk, so that a cost per visible pixel does not rest on the count of the code it measures.
// A box of two corners covers the columns from the smaller x on, |x2 - x1| of them (one more
// with both corners included), and the same for rows; a full-screen ellipse in a flat box
// draws nothing. A pixel of the box is inside the ellipse when, with u and v twice its
// centre's distances from the box's centre, u²h² + v²w² <= w²h², or it lies in the middle row
// or column (|u| <= 1 or |v| <= 1). The outline is every inside pixel with a left, right,
// upper or lower neighbour that is not inside; a rectangle's outline is its first and last
// rows and columns. Only the pixels on the surface count.

#include <cstdint>

#include "tests/support/variants.h"

namespace kolra::bench {

// The surface pixels that the call (in device coordinates) draws, on a surface of the given
// size; `bothCorners` for the full-screen build's boxes.
std::int64_t visiblePixels(const Call& call, int width, int height, bool bothCorners);

}  // namespace kolra::bench
