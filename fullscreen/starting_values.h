#pragma once

// The values the full-screen program stores before its family loop (runFullScreen), for the
// program and for tests that start where it starts. The half-sizes and the number of colours
// come from the video mode, not from here.

#include "engine/animation_state.h"

namespace kolra::fullscreen {

inline void storeStartingValues(AnimationState& state) {
  state.spread = 0;
  state.pixelPeriod = 2560;
  state.rectPeriod = 51;
  state.ovalPeriod = 72;
  state.patternIndex = 1;
  state.family = kFullScreenPixel;
}

}  // namespace kolra::fullscreen
