/*
 * Draws one pixel through the System, which can then restore inline drawing.
 */
#include "host/win/direct_pixels.h"

#include "host/win/system.h"

namespace kolra::win {

void DirectPixels::plotThroughSystem(int x, int y) {
  system_.setPixel(*this, x, y, colour_);
}

}  // namespace kolra::win
