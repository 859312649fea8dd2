#pragma once

// The colours the graphics modes show for their palette indices, as the video BIOS sets
// them up when it enters a mode.

#include <array>
#include <cstdint>

namespace kolra::dos {

inline constexpr int kMaxColours = 256;

// Index → 0x00RRGGBB. Entries beyond the mode's number of colours are black.
using Palette = std::array<std::uint32_t, kMaxColours>;

// The 16-colour set: levels 00, 55, AA and FF, with index 6 brown (AA5500) rather than the
// dark yellow the pattern would give.
const Palette& sixteenColourPalette();

// The 256-colour default set: the 16 colours above, 16 greys, nine ramps of 24 hues (three
// intensities, each at three saturations) and 8 blacks.
const Palette& defaultPalette256();

// The palette of a mode with numColours colours: 2 colours black and white; 4 colours black,
// light cyan, light magenta and white; up to 16 the first entries of the 16-colour set;
// above that the first entries of the 256-colour set.
Palette paletteFor(int numColours);

}  // namespace kolra::dos
