#pragma once

#include "engine/engine.h"
#include "engine/pattern_table.h"

namespace kolra {

// One step of the windowed Pixel family: sweep, colour period, then the drawer of the row
// whose index equals patternIndex.
void stepPixel(Engine& engine, Int16 patternIndex);

}  // namespace kolra
