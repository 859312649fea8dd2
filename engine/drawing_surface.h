#pragma once

#include <cstdint>

#include "engine/int16.h"

namespace kolra {

// The one interface between the engine and a host. Coordinates are logical pixels with the
// origin at the centre of the surface, x to the right and y downwards; the host clips.
// Rectangles and ellipses are outlines given by two opposite corners in either order.
//
// Each build's surface implements the operations its build uses: the windowed build never
// asks for colour indices and the full-screen build never asks for a pen.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  virtual void plotPixel(Int16 x, Int16 y) = 0;
  virtual void drawRectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) = 0;
  virtual void drawEllipse(Int16 x1, Int16 y1, Int16 x2, Int16 y2) = 0;

  // Full-screen: the current palette index. An index below 0 or above numColours - 1 selects
  // numColours - 1, as the graphics library limits it.
  virtual Int16 getColourIndex() = 0;
  virtual void setColourIndex(Int16 index) = 0;

  // Windowed: a new solid pen, one pixel wide, of colour 0x00BBGGRR becomes the current pen
  // and the pen it replaces is deleted, so exactly one pen of the program's own exists.
  // The engine passes AnimationState::penColour; pixels take the colour last passed here,
  // whether or not the host could make the pen.
  virtual void replacePen(std::uint32_t colour) = 0;
};

}  // namespace kolra
