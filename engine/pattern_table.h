#pragma once

#include <array>

#include "engine/engine.h"

namespace kolra {

using Drawer = void (*)(Engine&);

struct PatternRow {
  Int16 index;
  Drawer drawer;
};

using PatternTable = std::array<PatternRow, 7>;

// Visits every row in order and runs the drawer of each row whose index equals pattern; the
// scan does not stop at the first match. Any other pattern number runs no drawer.
constexpr void runPatternTable(const PatternTable& table, Engine& engine, Int16 pattern) {
  // Unrolled, a constant table becomes seven tests and a direct call.
#pragma GCC unroll 7
  for (const PatternRow& row : table) {
    if (row.index == pattern) row.drawer(engine);
  }
}

}  // namespace kolra
