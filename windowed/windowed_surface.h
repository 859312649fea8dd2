#pragma once

#include <cstdint>

#include "engine/animation_state.h"
#include "engine/drawing_surface.h"
#include "host/win/win.h"

namespace kolra::windowed {

// The engine's drawing operations over the window's own device context: pixels in
// penColour, outlines in the selected pen with the null brush, and the pen replaced at each
// colour change so that exactly one pen of the program's own exists.
class WindowedSurface : public DrawingSurface {
 public:
  explicit WindowedSurface(win::System& system) : system_(system) {}

  void plotPixel(Int16 x, Int16 y) override;
  void drawRectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override;
  void drawEllipse(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override;
  // The windowed build has no palette; the engine never asks it for an index.
  Int16 getColourIndex() override { return 0; }
  void setColourIndex(Int16) override {}
  void replacePen(std::uint32_t colour) override;

  win::HDC dc;                            // set when the window is created
  const AnimationState* state = nullptr;  // where penColour is read
 private:
  win::System& system_;
};

}  // namespace kolra::windowed
