#pragma once

#include <cstdint>

#include "engine/int16.h"

namespace kolra {

// The fixed-seed linear congruential generator behind every colour. It is never seeded
// again, so every run draws the same sequence.
class ColourSource {
 public:
  // 0 to 32767; advances randomState.
  Int16 nextRandom();

  std::uint32_t randomState = 1;
};

}  // namespace kolra
