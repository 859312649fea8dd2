#pragma once

#include "engine/engine.h"
#include "engine/pattern_table.h"

namespace kolra {

// One step of the windowed Oval family.
void stepOval(Engine& engine, Int16 patternIndex);

}  // namespace kolra
