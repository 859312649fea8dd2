// The windowed Rect family.
//
// stepRect moves the sweep point on with sweepRect, counts tick towards rectPeriod (moving
// phase and calling pickColour when it runs out), and then lets runPatternTable call the
// drawer of the selected row of kRectPatternTable. Each drawer first makes its own state
// changes and then issues its rectangles, all from the state as it stands after those
// changes. Dolmen alone keeps a colour timing of its own, with dolmenLimit and dolmenCount.
// Kilter, Press, Doors and Dimensions issue their rectangles through the per-figure functions
// that the full-screen family calls too.

#include "engine/windowed_rect_family.h"

#include "engine/counters.h"
#include "engine/figures.h"

namespace kolra {

void sweepRect(AnimationState& state) {
  advanceAndWrap(state.x, state.halfWidth, -state.halfWidth);
  advanceAndWrap(state.y, state.halfHeight, -state.halfHeight);
}

void stepRect(Engine& engine, Int16 patternIndex) {
  AnimationState& state = engine.state;
  sweepRect(state);
  if (advanceAndWrap(state.tick, state.rectPeriod, 0)) {
    advanceAndWrap(state.phase, state.halfWidth, 0);
    engine.pickColour();
  }
  runPatternTable(kRectPatternTable, engine, patternIndex);
}

void kilterRectangle(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  switch (n) {
    case 1:
      engine.surface.drawRectangle(s.x + s.tick, s.y + s.tick, s.tick - s.x, s.tick - s.y);
      break;
    case 2:
      mirroredRectangle(engine, s.x + s.spread, s.y + s.spread);
      break;
    case 3:
      engine.surface.drawRectangle(s.x - s.tick, s.y - s.tick, -(s.x + s.tick), -(s.y + s.tick));
      break;
  }
}

void pressRectangle(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  switch (n) {
    case 1:
      engine.surface.drawRectangle(-(s.spread + 40), -s.y, s.spread + 40, s.y);
      break;
    case 2:
      mirroredRectangle(engine, s.x, s.y + 40);
      break;
  }
}

void doorsRectangle(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  switch (n) {
    case 1:
      mirroredRectangle(engine, s.x, s.y);
      break;
    case 2:
      mirroredRectangle(engine, s.x + s.spread, s.y + s.spread);
      break;
    case 3:
      mirroredRectangle(engine, s.x + s.spread + s.phase, s.y + s.spread + s.phase);
      break;
  }
}

void dimensionsRectangle(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  switch (n) {
    case 1:
      mirroredRectangle(engine, s.x, s.y);
      break;
    case 2:
      engine.surface.drawRectangle(s.x + s.spread + 20, s.y + s.spread + 20, 20 - s.x - s.spread,
                                   20 - s.y - s.spread);
      break;
    case 3:
      engine.surface.drawRectangle(s.x + s.spread - 20, s.y + s.spread - 20, -(s.x + s.spread + 20),
                                   -(s.y + s.spread + 20));
      break;
  }
}

void dolmen(Engine& engine) {
  AnimationState& s = engine.state;
  if (advanceAndWrap(s.tick, s.dolmenLimit, 0)) {
    engine.pickColour();
    // A half-size of 0 (a client under two pixels) gives a remainder of 0: the draws are
    // still taken, so the colour sequence stays the same, and 0 is a usable limit and phase.
    s.dolmenLimit = engine.nextRandom() % s.halfWidth;
    if (advanceAndWrap(s.dolmenCount, s.phase, 0)) s.phase = engine.nextRandom() % s.halfHeight;
  }
  --s.tick;

  // The offsets move the horizontal corners only; every rectangle spans the sweep row.
  mirroredRectangle(engine, s.x + s.tick + s.spread, s.y);
  mirroredRectangle(engine, s.x + s.tick - s.dolmenCount, s.y);
  mirroredRectangle(engine, s.x + s.spread - s.tick, s.y);
  mirroredRectangle(engine, s.x + s.dolmenCount - s.tick, s.y);
}

void dueling(Engine& engine) {
  AnimationState& s = engine.state;
  s.x += 2;
  const Int16 offset = s.x + s.phase - s.spread;
  mirroredRectangle(engine, offset, s.y);
  mirroredRectangle(engine, s.y, offset);
}

void edge(Engine& engine) {
  const AnimationState& s = engine.state;
  engine.surface.drawRectangle(s.x - s.tick, s.y, s.tick - s.x, -s.y);
  mirroredRectangle(engine, s.x + s.tick, s.y);
  engine.surface.drawRectangle(s.tick - s.spread, s.y, s.spread - s.tick, -s.y);
}

void kilter(Engine& engine) {
  drawFigures(engine, kilterRectangle, kKilterRectangles);
}

void press(Engine& engine) {
  engine.state.x += 1;
  drawFigures(engine, pressRectangle, kPressRectangles);
}

void doors(Engine& engine) {
  engine.state.x += 1;
  // No limit of its own: spread climbs on every step and wraps at the 16-bit bound.
  engine.state.spread += 1;
  drawFigures(engine, doorsRectangle, kDoorsRectangles);
}

void dimensions(Engine& engine) {
  engine.state.x += 1;
  engine.state.y += 1;
  drawFigures(engine, dimensionsRectangle, kDimensionsRectangles);
}

}  // namespace kolra
