#pragma once

#include <cstdint>

#include "engine/int16.h"

namespace kolra {

// The one record of mutable animation state. Every field starts at 0; each front end stores
// its build's non-zero starting values itself, in its own order.
struct AnimationState {
  Int16 family;        // windowed 101 Pixel, 102 Rect, 103 Oval; full-screen 10, 20, 0
  Int16 patternIndex;  // 1 to 7 within the family
  Int16 x;             // horizontal sweep value
  Int16 y;             // vertical sweep value
  Int16 spread;        // the user's offset, added to coordinates by many patterns
  Int16 tick;          // steps since the last colour change
  Int16 phase;         // secondary counter of several drawers
  Int16 pixelPeriod;
  Int16 rectPeriod;
  Int16 ovalPeriod;
  Int16 halfWidth;  // half the drawing surface, rounded toward zero
  Int16 halfHeight;
  Int16 dolmenLimit;            // Rect pattern 1 only
  Int16 dolmenCount;            // Rect pattern 1 only
  std::uint32_t penColour = 0;  // windowed only: 0x00BBGGRR
  Int16 numColours;             // full-screen only: colour indices of the graphics mode
};

// Family codes, the values of AnimationState::family.
inline constexpr Int16 kWindowedPixel = 101;
inline constexpr Int16 kWindowedRect = 102;
inline constexpr Int16 kWindowedOval = 103;
inline constexpr Int16 kFullScreenPixel = 10;
inline constexpr Int16 kFullScreenRect = 20;
inline constexpr Int16 kFullScreenOval = 0;

}  // namespace kolra
