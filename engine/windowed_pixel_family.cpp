/*
 * Plots a handful of single pixels per step, most of them reflections of one moving point about
 * the logical origin. stepPixel advances the shared counters in AnimationState, then the table
 * scan runs the selected drawer on the updated values. Several drawers move x, y or phase further,
 * and those changes persist, so the next step's wrap tests start from them. Colour changes come
 * before the plotting, so a step's pixels follow its last pick.
 */
#include "engine/windowed_pixel_family.h"

#include "engine/counters.h"

namespace kolra {

void stepPixel(Engine& engine, Int16 patternIndex) {
  // The counters move even when patternIndex matches no row, such as 0 or 8; such a step plots
  // nothing.
  advancePixelCounters(engine);
  runPatternTable(kPixelPatternTable, engine, patternIndex);
}

void diamonds(Engine& engine) {
  // The spread copies go outward on row y but inward on row -y: with x 10, y 5 and spread 3 they
  // land at 13 and -13 on row 5, and at 7 and -7 on row -5.
  const AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  out.plotPixel(s.x, s.y);
  out.plotPixel(s.x + s.spread, s.y);
  out.plotPixel(s.x, -s.y);
  out.plotPixel(s.x - s.spread, -s.y);
  out.plotPixel(-s.x, -s.y);
  out.plotPixel(s.spread - s.x, -s.y);
  out.plotPixel(-s.x, s.y);
  out.plotPixel(-(s.x + s.spread), s.y);
}

void crystals(Engine& engine) {
  AnimationState& s = engine.state;
  // Together with the sweep's own increment, x moves by two per step. The wrap test stays in the
  // sweep, so with halfWidth 100 x runs 99, 101, then -99.
  ++s.x;
  // phase shifts columns here, yet its limit is halfHeight. The step that wraps it also moves y a
  // second time.
  if (advanceAndWrap(s.phase, s.halfHeight, 0)) {
    engine.pickColour();
    ++s.y;
  }
  crystalsPixels(engine);
}

void crystalsPixels(Engine& engine) {
  const AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  // Rows y and -y each get the point, its spread copy and the pixel right of it, and the two
  // phase copies; the left half mirrors x, except that the pixel beside the mirrored spread
  // copy again lies to its right (1 - spread - x).
  out.plotPixel(s.x, s.y);
  out.plotPixel(s.spread + s.x, s.y);
  out.plotPixel(s.spread + s.x + 1, s.y);
  out.plotPixel(s.phase + s.x, s.y);
  out.plotPixel(s.x - s.phase, s.y);
  out.plotPixel(s.x, -s.y);
  out.plotPixel(s.spread + s.x, -s.y);
  out.plotPixel(s.spread + s.x + 1, -s.y);
  out.plotPixel(s.phase + s.x, -s.y);
  out.plotPixel(s.x - s.phase, -s.y);
  out.plotPixel(-s.x, -s.y);
  out.plotPixel(-(s.spread + s.x), -s.y);
  // With x 10 and spread 3 the right half has 13 and 14, while this gives -12 beside -13.
  out.plotPixel(1 - s.spread - s.x, -s.y);
  out.plotPixel(s.phase - s.x, -s.y);
  out.plotPixel(-(s.phase + s.x), -s.y);
  out.plotPixel(-s.x, s.y);
  out.plotPixel(-(s.spread + s.x), s.y);
  out.plotPixel(1 - s.spread - s.x, s.y);
  out.plotPixel(s.phase - s.x, s.y);
  out.plotPixel(-(s.phase + s.x), s.y);
}

void weaver(Engine& engine) {
  AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  ++s.x;
  out.plotPixel(s.x, s.y);
  out.plotPixel(s.spread + s.x, s.y);
  out.plotPixel(s.x, -s.y);
  out.plotPixel(s.spread + s.x, -s.y);
  out.plotPixel(-s.x, s.y);
  out.plotPixel(-(s.spread + s.x), s.y);
  out.plotPixel(-s.x, -s.y);
  out.plotPixel(-(s.spread + s.x), -s.y);
}

void stria(Engine& engine) {
  AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  // phase normally grows only when the colour period runs out, so the step that takes it to 101
  // picks a colour twice. Resetting before plotting keeps the offset at 100 or less.
  if (s.phase > 100) {
    s.phase = 0;
    engine.pickColour();
  }
  out.plotPixel(s.x, s.y);
  out.plotPixel(s.spread + s.x, s.y);
  out.plotPixel(s.phase + s.x, s.y);
  out.plotPixel(s.x, -s.y);
  out.plotPixel(s.x - s.phase, -s.y);
  out.plotPixel(-s.x, -s.y);
  out.plotPixel(s.phase - s.x, -s.y);
  out.plotPixel(-s.x, s.y);
  out.plotPixel(-(s.spread + s.x), s.y);
  out.plotPixel(-(s.phase + s.x), s.y);
}

void symmetric(Engine& engine) {
  AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  ++s.x;
  out.plotPixel(s.x, s.y);
  // spread shifts both coordinates, so these four copies mirror about (spread, spread) instead of
  // the origin.
  out.plotPixel(s.spread + s.x, s.spread + s.y);
  out.plotPixel(s.x, -s.y);
  out.plotPixel(s.spread + s.x, s.spread - s.y);
  out.plotPixel(-s.x, -s.y);
  out.plotPixel(s.spread - s.x, s.spread - s.y);
  out.plotPixel(-s.x, s.y);
  out.plotPixel(s.spread - s.x, s.spread + s.y);
}

void synchro(Engine& engine) {
  AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  if (s.phase > 100) {
    s.phase = 0;
    engine.pickColour();
  }
  // Only two opposite corners get a diagonal spread copy.
  out.plotPixel(s.spread + s.x, s.spread + s.y);
  out.plotPixel(s.x + 1, s.y);
  out.plotPixel(s.phase + s.x, s.y);
  out.plotPixel(s.x, -s.y);
  out.plotPixel(s.x - 1, -s.y);
  out.plotPixel(s.x - s.phase, -s.y);
  out.plotPixel(-(s.spread + s.x), -(s.spread + s.y));
  out.plotPixel(1 - s.x, -s.y);
  out.plotPixel(s.phase - s.x, -s.y);
  out.plotPixel(-s.x, s.y);
  out.plotPixel(-1 - s.x, s.y);
  out.plotPixel(-(s.phase + s.x), s.y);
}

void mantra(Engine& engine) {
  AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  ++s.x;
  // tick is left to the step, so this fires on every step while tick stays above 200.
  if (s.tick > 200) {
    // Counted up from 0, tick peaks at pixelPeriod + 1, so a period of 210 gives eleven such
    // steps, 201 to 211, and one below 200 gives none.
    engine.pickColour();
    ++s.y;
    advanceAndWrap(s.phase, s.halfHeight, 0);
  }
  out.plotPixel(s.spread + s.x, s.spread + s.y);
  // x advances by two per step, so this pair leaves no column gaps: x 10 plots 11 and 12, then x
  // 12 plots 13 and 14.
  out.plotPixel(s.x + 1, s.y);
  out.plotPixel(s.x + 2, s.y);
  out.plotPixel(s.phase + s.x, s.y);
  out.plotPixel(s.x - s.phase, s.y);
  out.plotPixel(s.spread + s.x, -(s.spread + s.y));
  out.plotPixel(s.x + 1, -s.y);
  out.plotPixel(s.x + 2, -s.y);
  out.plotPixel(s.phase + s.x, -s.y);
  out.plotPixel(s.x - s.phase, -s.y);
  out.plotPixel(-(s.spread + s.x), -(s.spread + s.y));
  out.plotPixel(-1 - s.x, -s.y);
  out.plotPixel(-2 - s.x, -s.y);
  out.plotPixel(s.phase - s.x, -s.y);
  out.plotPixel(-(s.phase + s.x), -s.y);
  out.plotPixel(-(s.spread + s.x), s.spread + s.y);
  out.plotPixel(-1 - s.x, s.y);
  out.plotPixel(-2 - s.x, s.y);
  out.plotPixel(s.phase - s.x, s.y);
  out.plotPixel(-(s.phase + s.x), s.y);
}

}  // namespace kolra
