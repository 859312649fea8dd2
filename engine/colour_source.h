#pragma once

#include <cstdint>

#include "engine/int16.h"

namespace kolra {

// The fixed-seed linear congruential generator behind every colour. It is never seeded
// again, so every run draws the same sequence.
class ColourSource {
 public:
  // 0 to 32767; advances randomState. Inline, so that a caller sees the value is never
  // negative: a colour is three draws, each taken mod 255.
  Int16 nextRandom() {
    // Unsigned arithmetic, so the product wraps modulo 2^32 by definition.
    randomState = randomState * 214013u + 2531011u;
    return Int16(static_cast<int>((randomState >> 16) & 0x7FFFu));
  }

  std::uint32_t randomState = 1;
};

}  // namespace kolra
