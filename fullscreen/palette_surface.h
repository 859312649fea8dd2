#pragma once

#include "engine/drawing_surface.h"
#include "host/dos/machine.h"

namespace kolra::fullscreen {

// The engine's drawing surface over the DOS graphics library: pixels, outline rectangles and
// outline ellipses (control value 2) in the library's current palette colour index.
class PaletteSurface : public DrawingSurface {
 public:
  explicit PaletteSurface(dos::Machine& machine) : machine_(machine) {}

  void plotPixel(Int16 x, Int16 y) override { machine_.setPixel(x.value(), y.value()); }
  void drawRectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
    machine_.rectangle(dos::kOutline, x1.value(), y1.value(), x2.value(), y2.value());
  }
  void drawEllipse(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
    machine_.ellipse(dos::kOutline, x1.value(), y1.value(), x2.value(), y2.value());
  }
  Int16 getColourIndex() override { return machine_.getColourIndex(); }
  void setColourIndex(Int16 index) override { machine_.setColourIndex(index.value()); }
  // This build draws in palette colours and has no pens.
  void replacePen(std::uint32_t) override {}

 private:
  dos::Machine& machine_;
};

}  // namespace kolra::fullscreen
