#pragma once

// The changed areas of a frame as the few rectangles a display server is asked to show. A
// screen copies exactly the changed areas into an image the server shows from, so every
// other pixel of that image already holds what the display shows: a rectangle that takes in
// unchanged pixels shows the same picture. Each rectangle is a request to the server, which
// costs it about as much as copying a few thousand pixels, so areas close to one another are
// better asked for as one rectangle around them.

#include <span>
#include <vector>

#include "host/screen/screen.h"

namespace kolra::screen {

// What a request to the display server costs, in pixels it copies for the same price
// (measured under a virtual X server: bench/PACE.md).
inline constexpr long kRequestPixels = 4096;

// Replaces `out` with rectangles that together cover every one of `areas`: two rectangles
// become the one around them wherever that copies fewer than `requestPixels` pixels more
// than the two did. Empty areas are left out.
void joinForDisplay(std::span<const Area> areas, long requestPixels, std::vector<Area>& out);

}  // namespace kolra::screen
