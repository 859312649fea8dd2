#include "windowed/windowed_surface.h"

namespace kolra::windowed {

void WindowedSurface::drawRectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) {
  system_.rectangle(dc_, x1.value(), y1.value(), x2.value(), y2.value());
}

void WindowedSurface::drawEllipse(Int16 x1, Int16 y1, Int16 x2, Int16 y2) {
  system_.ellipse(dc_, x1.value(), y1.value(), x2.value(), y2.value());
}

void WindowedSurface::replacePen(std::uint32_t colour) {
  pixels_.setColour(colour);
  // The results are not examined: a pen that cannot be made leaves the old one in force.
  const win::HPEN pen = system_.createPen(win::PS_SOLID, 1, colour);
  const win::HGDIOBJ replaced = system_.selectObject(dc_, pen);
  system_.deleteObject(replaced);
}

void WindowedSurface::plotOutOfForce(int x, int y) {
  system_.setPixel(pixels_, x, y, pixels_.colour());
}

}  // namespace kolra::windowed
