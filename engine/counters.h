#pragma once

// The one way the animation's sweeps and counters move: on by one, testing the value from
// before the step, so that a counter passes its limit by one before it starts again.

#include "engine/int16.h"

namespace kolra {

// Moves `value` on by one. When the value before the step was beyond `limit`, `value` starts
// again at `restart` and the call returns true: the sweep has wrapped, the period has run
// out.
constexpr bool advanceAndWrap(Int16& value, Int16 limit, Int16 restart) {
  const Int16 old = value++;
  if (old > limit) {
    value = restart;
    return true;
  }
  return false;
}

}  // namespace kolra
