#pragma once

// The copy of a frame's changed areas into a picture of 32-bit colours 0x00RRGGBB: the
// largest part of what a full-screen frame costs, since the areas are many and small and the
// pixels they read (a palette picture the drawing wrote a frame ago) and write (an image the
// display server read since) have mostly left the processor's caches by then.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/screen/screen.h"

namespace kolra::screen {

// Copies `areas` of `frame`, each clipped to the first `width` × `height` pixels, into
// `target`, whose rows lie `pitch` bytes apart, turning palette indices into colours on the
// way. The clipped areas that hold a pixel are appended to `copied` (which the caller keeps
// reserved, so that a frame allocates nothing); returns the pixels copied. Areas may overlap.
std::uint64_t copyAreas(const Frame& frame, std::span<const Area> areas, int width, int height,
                        void* target, std::ptrdiff_t pitch, std::vector<Area>& copied);

}  // namespace kolra::screen
