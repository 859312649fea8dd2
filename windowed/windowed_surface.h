#pragma once

#include <cstdint>

#include "engine/drawing_surface.h"
#include "host/win/direct_pixels.h"
#include "host/win/win.h"

namespace kolra::windowed {

// The engine's drawing operations over the window's own device context: pixels in the
// colour of the pen last asked for, outlines in the selected pen with the null brush, and
// the pen replaced at each colour change so that exactly one pen of the program's own
// exists. A pixel is setPixel on the device context, inline through its direct pixels while
// they are in force: a Pixel step is little else.
class WindowedSurface : public DrawingSurface {
 public:
  WindowedSurface(win::System& system, win::HDC dc)
      : system_(system), dc_(dc), pixels_(system.directPixels(dc)) {}

  void plotPixel(Int16 x, Int16 y) override {
    if (!pixels_.plot(x.value(), y.value())) [[unlikely]]
      plotOutOfForce(x.value(), y.value());
  }
  void drawRectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override;
  void drawEllipse(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override;
  // The windowed build has no palette; the engine never asks it for an index.
  Int16 getColourIndex() override { return 0; }
  void setColourIndex(Int16) override {}
  void replacePen(std::uint32_t colour) override;

 private:
  win::System& system_;
  win::HDC dc_;
  // The device context's direct pixels, the platform's. The engine hands every new penColour
  // to replacePen, which makes it the colour of these pixels even when the platform could
  // not make the pen.
  win::DirectPixels& pixels_;

  // Out of line, so that the inline pixel reaches for nothing but its direct pixels.
  [[gnu::noinline]] void plotOutOfForce(int x, int y);
};

}  // namespace kolra::windowed
