// The full-screen Pixel family: the engine's Pixel step and five of its drawers, with
// Crystals and Symmetric of this build's own.

#include "fullscreen/families.h"

namespace kolra::fullscreen {

void stepPixel(Engine& engine) {
  advancePixelCounters(engine);
  runPatternTable(kPixelPatternTable, engine, engine.state.patternIndex);
}

// Unlike the windowed drawer this one leaves phase to the step's colour changes, so its
// copies move one pixel further out per colour and are pulled back when phase passes
// halfHeight.
void crystals(Engine& engine) {
  AnimationState& s = engine.state;
  s.x += 1;
  if (s.phase > s.halfHeight) {
    engine.pickColour();
    s.y += 1;
    s.phase = 0;
  }
  crystalsPixels(engine);
}

// The spread copies move along x only, so each stays on the row of the point it copies.
void symmetric(Engine& engine) {
  AnimationState& s = engine.state;
  s.x += 1;
  DrawingSurface& out = engine.surface;
  out.plotPixel(s.x, s.y);
  out.plotPixel(s.x + s.spread, s.y);
  out.plotPixel(s.x, -s.y);
  out.plotPixel(s.x + s.spread, -s.y);
  out.plotPixel(-s.x, -s.y);
  out.plotPixel(s.spread - s.x, -s.y);
  out.plotPixel(-s.x, s.y);
  out.plotPixel(s.spread - s.x, s.y);
}

}  // namespace kolra::fullscreen
