#pragma once

// The figure shapes the families of both builds have in common.

#include "engine/engine.h"

namespace kolra {

// The rectangle with corner (cornerX, cornerY) and its mirror image through the centre.
inline void mirroredRectangle(Engine& engine, Int16 cornerX, Int16 cornerY) {
  engine.surface.drawRectangle(cornerX, cornerY, -cornerX, -cornerY);
}

// The ellipse inscribed in the box with corner (cornerX, cornerY) and its mirror image
// through the centre.
inline void mirroredEllipse(Engine& engine, Int16 cornerX, Int16 cornerY) {
  engine.surface.drawEllipse(cornerX, cornerY, -cornerX, -cornerY);
}

// Figures 1 to count of a pattern, in order (see windowed_rect_family.h on shared figures).
inline void drawFigures(Engine& engine, void (*figure)(Engine& engine, int n), int count) {
  for (int n = 1; n <= count; ++n)
    figure(engine, n);
}

}  // namespace kolra
