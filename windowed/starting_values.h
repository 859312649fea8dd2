#pragma once

// The values the windowed program stores before its message loop (WinMain), for the program
// and for tests that start where it starts. The half-sizes come from WM_SIZE, not from here.

#include "engine/animation_state.h"

namespace kolra::windowed {

inline void storeStartingValues(AnimationState& state) {
  state.rectPeriod = 150;
  state.pixelPeriod = 1560;
  state.ovalPeriod = 72;
  state.spread = 0;
  state.patternIndex = 1;
  state.family = kWindowedPixel;
  state.dolmenLimit = 1;
  state.dolmenCount = 2;
}

}  // namespace kolra::windowed
