// The full-screen Rect family. The step wraps phase at 160 whatever the screen's size;
// Dolmen, Dueling and Edge have figures of their own, and Kilter, Press, Doors and Dimensions
// draw the engine's rectangles with steps of the palette index between them, relying on the
// library to turn an index past either end of the palette into the highest one.

#include "fullscreen/families.h"

namespace kolra::fullscreen {
namespace {

// The rectangle centred on the centre whose corner is the sweep point moved by offset along
// both axes.
void centredSquare(Engine& engine, Int16 offset) {
  const AnimationState& s = engine.state;
  mirroredRectangle(engine, s.x + offset, s.y + offset);
}

}  // namespace

void stepRect(Engine& engine) {
  AnimationState& s = engine.state;
  sweepRect(s);
  if (advanceAndWrap(s.tick, s.rectPeriod, 0)) {
    advanceAndWrap(s.phase, 160, 0);
    engine.pickColour();
  }
  runPatternTable(kRectPatternTable, engine, s.patternIndex);
}

// The limit is drawn before the colour. With no graphics mode halfHeight is 0: the draws are
// still taken, in the same order, and a remainder by 0 is 0, so the step carries on.
void dolmen(Engine& engine) {
  AnimationState& s = engine.state;
  if (advanceAndWrap(s.tick, s.dolmenLimit, 0)) {
    s.dolmenLimit = engine.nextRandom() % s.halfHeight;
    engine.pickColour();
    if (advanceAndWrap(s.dolmenCount, s.phase, 0)) s.phase = engine.nextRandom() % s.halfHeight;
  }
  s.tick -= 1;

  centredSquare(engine, s.tick + s.spread);
  shiftColourIndex(engine, +1);
  centredSquare(engine, s.tick - s.dolmenCount);
  shiftColourIndex(engine, -1);
  centredSquare(engine, s.spread - s.tick);
  shiftColourIndex(engine, +1);
  centredSquare(engine, s.dolmenCount - s.tick);
  shiftColourIndex(engine, -1);
}

void dueling(Engine& engine) {
  AnimationState& s = engine.state;
  s.x += 2;
  const Int16 across = s.x + s.phase - s.spread;
  engine.surface.drawRectangle(across, s.y - s.spread, -across, s.spread - s.y);
}

void edge(Engine& engine) {
  const AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  out.drawRectangle(s.x - s.tick, s.y - s.spread - s.tick, s.tick - s.x, s.spread + s.tick - s.y);
  out.drawRectangle(s.x + s.tick, s.y - s.tick, -(s.x + s.tick), s.tick - s.y);
  out.drawRectangle(s.tick - s.spread, s.y - s.tick, s.spread - s.tick, s.tick - s.y);
}

void kilter(Engine& engine) {
  kilterRectangle(engine, 1);
  shiftColourIndex(engine, +1);
  kilterRectangle(engine, 2);
  shiftColourIndex(engine, -1);
  kilterRectangle(engine, 3);
}

void press(Engine& engine) {
  engine.state.x += 1;
  pressRectangle(engine, 1);
  shiftColourIndex(engine, +1);
  pressRectangle(engine, 2);
  shiftColourIndex(engine, -1);
}

void doors(Engine& engine) {
  engine.state.x += 1;
  engine.state.spread += 1;
  doorsRectangle(engine, 1);
  shiftColourIndex(engine, +1);
  doorsRectangle(engine, 2);
  shiftColourIndex(engine, +1);
  doorsRectangle(engine, 3);
  shiftColourIndex(engine, -2);
}

void dimensions(Engine& engine) {
  engine.state.x += 1;
  engine.state.y += 1;
  dimensionsRectangle(engine, 1);
  shiftColourIndex(engine, +1);
  dimensionsRectangle(engine, 2);
  dimensionsRectangle(engine, 3);
  shiftColourIndex(engine, -1);
}

}  // namespace kolra::fullscreen
